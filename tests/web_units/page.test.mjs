// The page's decisions that need no browser: the font size for a box and for a
// line to fit a width (web/src/size.js); the font stack (web/src/font.js);
// the answer field's text as keys, the keys of the field and the question
// asked (web/src/field.js, typing.js); the end of a run in words
// (web/src/run.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fontFor, sizeToFit } from '../../web/src/size.js';
import { keys, pasted } from '../../web/src/field.js';
import { FONT } from '../../web/src/font.js';
import { control, question } from '../../web/src/typing.js';

// A box of width by height CSS px, in a font whose cells are 0.6 by 1.2 of
// its size.
const box = (width, height) => (px) => ({ cols: Math.floor(width / (0.6 * px)), rows: Math.floor(height / (1.2 * px)) });

test('the font for a box', () => {
  const cases = [
    { name: 'a desktop', box: box(850, 700), px: 15 },
    { name: 'just the banner\'s 69 columns at 15 px', box: box(69 * 9, 400), px: 15 },
    { name: 'the table\'s 59 columns at 15 px, the banner\'s at 12.5 px', box: box(59 * 9, 400), px: 12.5 },
    { name: 'the banner\'s columns at 12 px', box: box(69 * 7.2, 400), px: 12 },
    { name: 'a pixel narrower: the table\'s at 14 px', box: box(69 * 7.2 - 1, 400), px: 14 },
    { name: 'a phone upright', box: box(334, 560), px: 9 },
    { name: 'a box for 59 columns at 12 px', box: box(59 * 7.2, 560), px: 12 },
    { name: 'a box for 59 columns at 12.5 px', box: box(443, 560), px: 12.5 },
    { name: 'a box for 20 rows at 10.5 px', box: box(700, 253), px: 10.5 },
    { name: 'a short box: the rows shrink the font too', box: box(700, 20 * 1.2 * 11), px: 11 },
    { name: 'too short even at 9 px: the columns alone', box: box(59 * 6.6, 100), px: 11 },
    { name: 'too narrow even at 9 px', box: box(290, 560), px: 9 },
    { name: 'the rows fit at 9 px and no larger', box: (px) => ({ cols: 59, rows: px <= 9 ? 20 : 19 }), px: 9 },
    { name: 'a terminal that cannot measure yet', box: () => null, px: 15 },
  ];
  for (const c of cases) assert.equal(fontFor(c.box), c.px, c.name);
});

// Latin monospace fonts first, which draw ■ in one cell, then the Chinese
// ones, then whatever monospace font there is. (The sizes the page draws at
// are the page test's, in each engine, at each width.)
test('the font stack', () => {
  const families = FONT.split(',').map((f) => f.trim().replace(/'/g, ''));
  const chinese = (f) => /\bSC\b|YaHei/.test(f);
  const first = families.findIndex(chinese);
  assert.ok(first > 0, `a Latin font first: ${families}`);
  assert.ok(families.slice(first, -1).every(chinese), `the Chinese fonts after every Latin one: ${families}`);
  assert.equal(families.at(-1), 'monospace');
});

// A line 10 px wide a pixel of its font, from 15 px down to 8.
test('the size at which a line fits a width', () => {
  const cases = [[200, 15], [150, 15], [149, 14.5], [100, 10], [97, 9.5], [85, 8.5], [80, 8], [50, 8]];
  for (const [room, px] of cases) assert.equal(sizeToFit((size) => 10 * size, room, 15, 8), px, `${room} px`);
});

test('the field\'s text as keys', () => {
  const cases = [
    ['', '85', '85'],
    ['85', '855', '5'],
    ['855', '85', '\x7f'],
    ['8５', '85', '\x7f5'],
    ['a😀b', 'a😀', '\x7f'],
    ['a😀', 'a', '\x7f'],
    ['75', '', '\x7f\x7f'],
    // Enter sends the field's text as the line holds it already.
    ['85', '85', ''],
    ['', '', ''],
  ];
  for (const [was, now, sent] of cases) assert.equal(keys(was, now), sent, JSON.stringify([was, now]));
});

test('a paste with line ends, as lines', () => {
  const cases = [
    [['', 0, 0, '90.5\r70.5\r'], { lines: ['90.5', '70.5'], rest: '' }],
    [['', 0, 0, '85\r\n75\n'], { lines: ['85', '75'], rest: '' }],
    [['', 0, 0, '85\n\n75'], { lines: ['85', ''], rest: '75' }],
    [['8x', 1, 2, '5\ny'], { lines: ['85'], rest: 'y' }],
    [['8', 1, 1, '5'], null],
  ];
  for (const [args, got] of cases) assert.deepEqual(pasted(...args), got, JSON.stringify(args));
});

// The keys of the field that it sends on: Ctrl+D, and Ctrl+C where no text is
// selected; others are the field's own.
test('the keys the field sends', () => {
  const key = (k, more = {}) => ({ key: k, ctrlKey: true, altKey: false, metaKey: false, isComposing: false, ...more });
  const cases = [
    [key('d'), false, '\x04'],
    [key('D'), true, '\x04'],
    [key('c'), false, '\x03'],
    [key('C'), false, '\x03'],
    [key('c'), true, null],
    [key('v'), false, null],
    [key('d', { ctrlKey: false }), false, null],
    [key('d', { altKey: true }), false, null],
    [key('d', { metaKey: true }), false, null],
    [key('d', { isComposing: true }), false, null],
  ];
  for (const [e, selected, sent] of cases) assert.equal(control(e, selected), sent, JSON.stringify([e, selected]));
});

test('a question of yes or no', () => {
  const cases = [
    ['是否再次换算(y/n)', true],
    ['是否再次换算(y/n)  ', true],
    ['请输入您的上胸围:', false],
    ['(y/n) 请输入', false],
    ['', false],
  ];
  for (const [prompt, yes] of cases) assert.equal(question(prompt), yes, prompt);
});
