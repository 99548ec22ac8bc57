// The page's parts that need no browser: the font size for a box and for a
// line to fit a width (web/src/size.js); what the live region reads out of the dialogue and what
// the view shows of it, over a small stand-in for the document, and the text
// of the screen (web/src/log.js); the answer field's text as keys
// (web/src/field.js); the font stack (web/src/font.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fontFor, sizeToFit } from '../../web/src/size.js';
import { cells, dialogue, plain, readable, screenText } from '../../web/src/log.js';
import { keys, pasted } from '../../web/src/field.js';
import { FONT } from '../../web/src/font.js';

// A box of width by height CSS px, in a font whose cells are 0.6 by 1.2 of
// its size.
const box = (width, height) => (px) => ({ cols: Math.floor(width / (0.6 * px)), rows: Math.floor(height / (1.2 * px)) });

test('the font for a box', () => {
  const cases = [
    { name: 'a desktop', box: box(850, 700), px: 15 },
    { name: 'just 59 columns at 15 px', box: box(59 * 9, 400), px: 15 },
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

test('what the live region reads of a line', () => {
  const cases = [
    ['国际标准为75.0A', '国际标准为75.0A'],
    ['■■■■■■■■■■■■■■■■罩杯计算■■■■■■■■■■■■■■■■', '罩杯计算'],
    ['■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■', ''],
    ['-----------', ''],
    ['----国际尺寸：依照下胸围  ', '国际尺寸：依照下胸围'],
    ['75--80', '75 80'],
    [' \\______  /____/|   __/ ', ''],
    ['     _   _                                              _            ', ''],
    ['国际标准为-2.2250738585072014e-308???本工具不支持测量如此奇耻大乳', '国际标准为-2.2250738585072014e-308???本工具不支持测量如此奇耻大乳'],
    ['请输入您的上胸围:　８５　', '请输入您的上胸围: ８５'],
    ['', ''],
  ];
  for (const [line, said] of cases) assert.equal(readable(line), said, JSON.stringify(line));
});

test('a table line as cells', () => {
  assert.deepEqual(cells('|   AA  |  A   |   B    |'), ['AA', 'A', 'B']);
  assert.deepEqual(cells('| 7.5cm | 15 cm |'), ['7.5cm', '15 cm']);
  assert.equal(cells('+-------+------+'), null);
  assert.equal(cells('请输入您的上胸围:|'), null);
  assert.equal(cells('x|a|'), null, 'only a whole line between bars');
});

test('a text without its escape sequences', () => {
  assert.equal(plain('\x1b[2Jab'), 'ab');
  assert.equal(plain('\x1b[H\x1b[2J\x1b[3J请输入'), '请输入');
});

// Just what log.js asks of the document: elements that hold text or other
// elements, and a table's rows.
function element(doc, tag) {
  const e = {
    tag,
    ownerDocument: doc,
    children: [],
    parent: null,
    text: '',
    get textContent() {
      return e.children.length ? e.children.map((c) => (typeof c === 'string' ? c : c.textContent)).join('') : e.text;
    },
    set textContent(t) {
      e.children = [];
      e.text = t;
    },
    get rows() {
      return e.children.filter((c) => c.tag === 'tr');
    },
    append(...items) {
      for (const c of items) {
        if (typeof c !== 'string') c.parent = e;
        if (e.text) e.children.push(e.text);
        e.text = '';
        e.children.push(c);
      }
    },
    replaceChildren() {
      e.children = [];
    },
    remove() {
      e.parent.children = e.parent.children.filter((c) => c !== e);
    },
  };
  return e;
}
function page() {
  const doc = { createElement: (tag) => element(doc, tag) };
  return element(doc, 'div');
}
// What an element shows: a line a paragraph, and a table's rows as
// 'tag:cell tag:cell'.
const seen = (into) =>
  into.children.map((c) =>
    c.tag === 'table' ? c.rows.map((r) => r.children.map((d) => `${d.tag}:${d.textContent}`).join(' ')) : c.textContent);

const CLEAR = '\x1b[H\x1b[2J\x1b[3J';
const table = ['+----+---+', '| AA | A |', '+----+---+', '| 7.5cm | 15 cm |', '+----+---+'];

test('the live region: what it reads, and the line the program waits at', () => {
  const log = page();
  const d = dialogue(log);
  d.add(`old\n${CLEAR}■■■■罩杯计算■■■■\n  _\\_/  \n-----------\n`);
  d.add('请输入您的上胸围:');
  d.prompt();
  assert.deepEqual(seen(log), ['罩杯计算', '请输入您的上胸围:'], 'a prompt is read before it is answered');
  // 8 5 Ctrl+D: the line is read without its end; Ctrl+D again: the end of
  // input, on which the program takes 85 and asks the next question on the
  // same line.
  d.add('85');
  d.prompt();
  d.add('');
  d.add('请输入您的下胸围:');
  d.prompt();
  assert.deepEqual(seen(log), ['罩杯计算', '请输入您的上胸围:85请输入您的下胸围:'], 'the prompt it waits at now');
  d.add(`\n${table.join('\n')}\n国际标准为75.0A\n`);
  assert.deepEqual(seen(log), ['罩杯计算', '请输入您的上胸围:85请输入您的下胸围:',
    ['th:AA th:A', 'td:7.5cm td:15 cm'], '国际标准为75.0A']);
  const [head] = log.children.find((c) => c.tag === 'table').rows;
  assert.deepEqual(head.children.map((th) => th.scope), ['col', 'col'], 'each heading names its column');
  const [, values] = log.children.find((c) => c.tag === 'table').rows;
  assert.deepEqual(values.children.map((td) => td.scope), [undefined, undefined], 'and no value cell does');
  d.add(`${CLEAR}请输入`);
  assert.deepEqual(seen(log), [], 'a clearing clears it; a line is read once it ends or is waited at');
});

test('the live region leaves out a banner\'s drawing', () => {
  const log = page();
  dialogue(log).add(`${CLEAR}  _\\_/  \n■■罩杯计算■■\n`);
  assert.deepEqual(seen(log), ['罩杯计算']);
});

test('the live region keeps the prompt as the answer is typed', () => {
  const log = page();
  const d = dialogue(log);
  d.add('请输入您的上胸围:');
  d.prompt();
  d.add('8');
  assert.deepEqual(seen(log), ['请输入您的上胸围:8']);
});

test('the view: every line as written, the table as a table', () => {
  const into = page();
  const v = dialogue(into, { exact: true });
  v.add(`old\n${CLEAR}■■■■罩杯计算■■■■\n  _\\_/  \n\n-----------\n请输入您的上胸`);
  assert.deepEqual(seen(into), ['■■■■罩杯计算■■■■', '  _\\_/  ', '', '-----------', '请输入您的上胸'],
    'the line being written is shown as it comes');
  v.add('围:85\r\n| 7.5');
  assert.deepEqual(seen(into).slice(-2), ['请输入您的上胸围:85', '| 7.5']);
  v.add(`cm | 15 cm |\n${table.slice(1).join('\n')}\nn`);
  assert.deepEqual(seen(into).slice(-2), [['th:7.5cm th:15 cm', 'td:AA td:A', 'td:7.5cm td:15 cm'], 'n'],
    'rule lines are the borders of one table');
  const cell = into.children.at(-2).rows[2].children[0];
  assert.deepEqual(cell.children.map((c) => (typeof c === 'string' ? c : c.tag)), ['7.5', 'wbr', 'cm'],
    'a cell may break before its unit');
  v.add('\n');
  assert.deepEqual(seen(into).slice(-2), [['th:7.5cm th:15 cm', 'td:AA td:A', 'td:7.5cm td:15 cm'], 'n'],
    'nothing is shown of a line not begun');
  v.add('请输入您的上胸围:+++\n');
  assert.deepEqual(seen(into).at(-1), '请输入您的上胸围:+++', 'a rule is a whole line');
  v.add('\x1b[2J请输入');
  assert.deepEqual(seen(into), ['请输入'], 'a clearing at the very start of a write');
});

// The banner a screen opens with, marked for the page to size: its drawing,
// the lines without words, and its title bar; no other line, neither the
// rules of the sheet later nor the lines of a screen that opens with words.
test('the view marks the banner', () => {
  const into = page();
  const v = dialogue(into, { exact: true });
  const marks = () => into.children.map((c) => c.className ?? c.tag);
  v.add(`${CLEAR}■■■■\n  _\\_/  \n\n    \n■■罩杯计算■■\n请输入您的上胸围:85\n-----------\n${table.join('\n')}\n-----------\n`);
  assert.deepEqual(marks(), ['drawing', 'drawing', 'drawing', 'drawing', 'title', 'p', 'p', 'table', 'p']);
  v.add(`${CLEAR}请输入\n-----------\n■■罩杯计算■■\n`);
  assert.deepEqual(marks(), ['p', 'p', 'p'], 'a screen that opens with words has no banner');
  v.add(`${CLEAR}${table.join('\n')}\n-----------\n`);
  assert.deepEqual(marks(), ['table', 'p'], 'nor one that opens with a table');
  v.add(`${CLEAR}■■■■\n■■罩杯`);
  v.add('计算■■\n');
  assert.deepEqual(marks(), ['drawing', 'title'], 'a line shown as it comes, marked once it ends');
});

test('the text of the screen since it was cleared, and a typed character taken back', () => {
  const s = screenText();
  s.write('old\n');
  assert.equal(s.write(`${CLEAR}请输入您的上胸围:`), 0);
  const at = s.write('８');
  s.write('5');
  assert.equal(s.text(), '请输入您的上胸围:８5');
  s.erase(at + 1, '５');
  assert.equal(s.text(), '请输入您的上胸围:８5', 'only what is there is taken back');
  s.erase(at + 1, '5');
  s.erase(at, '８');
  s.write('\t\r\n');
  assert.equal(s.text(), '请输入您的上胸围:\t\n');
  s.write(`x${CLEAR}`);
  assert.equal(s.text(), '');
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
