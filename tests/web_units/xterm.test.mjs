// The page's terminal as the wider screens have it (web/src/terminal.js's
// terminal()): xterm.js itself, with its fit, in a box of a happy-dom page;
// the font it picks for the box, how it resizes, what its rows show, what
// Ctrl+C does with text selected. happy-dom lays nothing out, so the box is as
// big as its style says, the rows' box as tall as xterm.js makes it, at the
// top left of the page, and a font's cells are 0.6 by 1.2 of its size
// (OffscreenCanvas, which xterm.js measures the font with). And which of a
// machine's fonts draw what in the terminal and in the view (web/src/font.js).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { Window } from 'happy-dom';
import { FONT } from '../../web/src/font.js';
import { screen } from '../../web/src/screen.js';
import { copies, terminal } from '../../web/src/terminal.js';

class Canvas {
  getContext() {
    return {
      font: '',
      measureText() {
        const px = parseFloat(this.font);
        return { width: 0.6 * px, fontBoundingBoxAscent: px, fontBoundingBoxDescent: 0.2 * px };
      },
    };
  }
}

// A terminal in a box of width by height px, closed when test t ends, showing
// s, a screen; resized(w, h) gives the box another size; rows(), what the
// rows show once drawn, to the last that is not blank. measures: whether
// xterm.js can measure a font.
// still: whether the person would rather nothing moved; before(s), what the
// screen shows before there is a terminal.
function open(t, width, height, { measures = true, still = false, before } = {}) {
  const window = new Window({ url: 'http://localhost/' });
  const { document } = window;
  Object.assign(globalThis, { window, document });
  const motion = Object.assign(new window.EventTarget(), { matches: still });
  globalThis.matchMedia = (query) => (query === '(prefers-reduced-motion: reduce)' ? motion : window.matchMedia(query));
  globalThis.requestAnimationFrame = (f) => window.requestAnimationFrame(f);
  if (measures) globalThis.OffscreenCanvas = Canvas;
  else delete globalThis.OffscreenCanvas;
  t.after(async () => {
    delete globalThis.OffscreenCanvas;
    await window.happyDOM.close();
  });
  // A browser's, where no style gives the terminal or its rows a padding.
  document.head.appendChild(document.createElement('style')).textContent = '.xterm, .xterm-screen { padding: 0 }';
  const box = document.body.appendChild(document.createElement('div'));
  const resized = (w, h) => Object.assign(box.style, { width: `${w}px`, height: `${h}px` });
  resized(width, height);
  for (const [key, side] of [['clientWidth', 'width'], ['clientHeight', 'height']]) {
    Object.defineProperty(box, key, { get: () => parseFloat(box.style[side]) });
  }
  let term = null;
  const s = screen(() => term?.update(), 1000);
  before?.(s);
  term = terminal(box, s);
  const rowsBox = box.querySelector('.xterm-screen');
  rowsBox.getBoundingClientRect = () => ({ left: 0, top: 0, height: parseFloat(rowsBox.style.height) || 0 });
  const frame = () => new Promise((ok) => window.requestAnimationFrame(ok));
  async function rows() {
    await term.shown();
    await frame();
    await frame();  // a scroll after the rows' next frame drawn too
    const all = [...box.querySelectorAll('.xterm-rows > div')].map((e) => e.textContent.trimEnd());
    while (all.length && !all.at(-1)) all.pop();
    return all;
  }
  // The columns, and the rows drawn.
  async function size() {
    await frame();
    return [term.cols(), box.querySelectorAll('.xterm-rows > div').length];
  }
  return { window, document, box, term, s, resized, rows, size, frame, motion };
}

// The font is 15 px where the banner's 69 columns and 20 rows fit: at 15 px a
// cell is 9 by 18 px, and the scroll bar takes 14 px of the width.
test('the font for the box, and the columns and rows it holds then', async (t) => {
  const cases = [
    { name: 'a desktop', box: [800, 600], px: 15, size: [87, 33] },
    { name: 'just 69 columns and 20 rows at 15 px', box: [635, 360], px: 15, size: [69, 20] },
    { name: 'a column short', box: [634, 360], px: 14.5, size: [71, 20] },
    { name: 'a row short', box: [635, 359], px: 14, size: [73, 21] },
    { name: 'the table\'s 59 columns at 15 px, the banner\'s at 12.5 px', box: [545, 360], px: 12.5, size: [70, 24] },
    { name: 'too narrow for the banner at 12 px: the table\'s columns', box: [500, 360], px: 13.5, size: [60, 21] },
    { name: 'short: the rows shrink the font', box: [545, 300], px: 12.5, size: [70, 20] },
    { name: 'as tall under a keyboard: the font as if it were not there', box: [635, 300], hidden: 60, px: 15, size: [69, 16] },
    { name: 'too short even at 9 px: the columns alone', box: [545, 100], px: 15, size: [59, 5] },
    { name: 'too narrow even at 9 px', box: [300, 500], px: 9, size: [52, 45] },
  ];
  for (const c of cases) {
    const { term, size } = open(t, ...c.box);
    const { px, resize } = term.fitted(c.hidden ?? 0);
    assert.equal(px, c.px, c.name);
    resize();
    assert.deepEqual(await size(), c.size, `${c.name}: the columns and rows`);
    assert.deepEqual(term.fitted(c.hidden ?? 0), { px, resize: null }, `${c.name}: and nothing more to resize`);
  }
  const { term, size } = open(t, 545, 360, { measures: false });
  assert.deepEqual(term.fitted(0), { px: 15, resize: null }, 'where xterm.js cannot measure the font yet');
  assert.deepEqual(await size(), [80, 24]);
});

test('other columns: the screen drawn again, the typed line rewrapped', async (t) => {
  const { box, term, s, resized, rows } = open(t, 640, 360);
  term.fitted(0).resize();
  s.write('a\n请输入:');
  s.ask();
  const typed = '0123456789'.repeat(7).slice(0, 64);
  [...typed].forEach(s.echo);
  const line = `请输入:${typed}`;  // 71 cells, 请输入: 7 of them
  assert.deepEqual(await rows(), ['a', line.slice(0, 66), line.slice(66)], '69 columns');
  for (const [width, cols] of [[650, 70], [700, 76]]) {
    resized(width, 360);
    const { px, resize } = term.fitted(0);
    assert.equal(px, 15);
    resize();
    assert.equal(term.cols(), cols);
    assert.deepEqual(await rows(), ['a', ...(cols < 71 ? [line.slice(0, cols - 3), line.slice(cols - 3)] : [line])], `${cols} columns`);
  }
  assert.equal(box.querySelectorAll('.xterm-rows > div').length, 20);
});

// A keyboard opening: fewer rows, the same font; the lines the reader went
// back to stay in sight, the last of them at the bottom.
test('other rows: the lines in sight stay', async (t) => {
  const { window, term, s, resized, rows } = open(t, 640, 360);
  term.fitted(0).resize();
  const lines = Array.from({ length: 40 }, (_, i) => `line ${i}`);
  s.write(`${lines.join('\n')}\n请输入:`);
  s.ask();
  s.echo('8');
  assert.deepEqual(await rows(), [...lines.slice(21), '请输入:8']);
  term.textarea.dispatchEvent(new window.KeyboardEvent('keydown', { key: 'PageUp', keyCode: 33, shiftKey: true, cancelable: true }));
  assert.deepEqual(await rows(), lines.slice(2, 22), 'Shift+PageUp');
  resized(640, 300);
  const { px, resize } = term.fitted(60);
  assert.equal(px, 15);
  resize();
  assert.deepEqual(await rows(), lines.slice(6, 22));
});

test('a reset clears the terminal; the next update draws the screen whole', async (t) => {
  const { term, s, rows } = open(t, 800, 600);
  s.write('■■罩杯■■\n请输入:');
  s.ask();
  s.echo('8');
  assert.deepEqual(await rows(), ['■■罩杯■■', '请输入:8']);
  term.reset();
  assert.deepEqual(await rows(), []);
  term.update();
  assert.deepEqual(await rows(), ['■■罩杯■■', '请输入:8']);
});

test('the keys typed in the terminal, and its focus', async (t) => {
  const { window, document, box, term, frame } = open(t, 800, 600);
  const keys = [];
  term.onData((data) => keys.push(data));
  term.textarea.dispatchEvent(new window.InputEvent('input', { data: '8', inputType: 'insertText' }));
  assert.deepEqual(keys, ['8']);
  term.focus();
  assert.equal(document.activeElement, term.textarea);
  await frame();
  assert.ok(box.querySelector('.xterm-cursor').classList.contains('xterm-cursor-blink'), 'the cursor blinks');
});

// The cursor blinks, unless the person would rather nothing moved, as the
// browser says, and again once they say otherwise.
test('the cursor blinks, unless the person would rather nothing moved', async (t) => {
  for (const still of [false, true]) {
    const { window, box, term, frame, motion } = open(t, 800, 600, { still });
    term.focus();
    await frame();
    const blinks = () => box.querySelector('.xterm-cursor').classList.contains('xterm-cursor-blink');
    assert.equal(blinks(), !still, `still: ${still}`);
    motion.matches = !still;
    motion.dispatchEvent(new window.Event('change'));
    await frame();
    assert.equal(blinks(), still, `still: ${still}, then not`);
  }
});

// Once the program waits, its reply to the last answer in sight from its
// first row where the rows cannot show it all, from the row its first line
// begins, the rows of the lines that wrap before it counted; again after a
// resize; where they can, down to the line it waits at. The rows follow the
// typing as xterm.js has them: a row the reader scrolled to stays.
test('the reply to the last answer in sight', async (t) => {
  const { window, term, s, resized, rows } = open(t, 640, 360);  // 69 columns, 20 rows
  term.fitted(0).resize();
  const answer = (text) => {
    s.ask();
    [...text, '\r\n'].forEach(s.echo);
    s.read(`${text}\n`);
  };
  const wide = 'w'.repeat(150);  // three rows
  s.write(`a\n${wide}\nb\n请输入:`);
  answer('85');
  const reply = Array.from({ length: 25 }, (_, i) => `reply ${i}`);
  s.write(`${reply.join('\n')}\n${wide}\n是否`);
  assert.deepEqual(await rows(), [...reply.slice(9), wide.slice(0, 69), wide.slice(69, 138), wide.slice(138), '是否'],
    'while it writes, its end');
  s.ask();
  assert.deepEqual(await rows(), reply.slice(0, 20), 'once it waits, from its first line');
  resized(640, 300);
  term.fitted(60).resize();
  assert.deepEqual(await rows(), reply.slice(0, 16), 'after a resize too');
  term.textarea.dispatchEvent(new window.KeyboardEvent('keydown', { key: 'PageDown', keyCode: 34, shiftKey: true, cancelable: true }));
  const [down] = await rows();
  s.echo('y');
  assert.equal((await rows())[0], down, 'the rows scrolled to stay as the typing goes on');
  assert.notEqual(down, 'reply 0');
  s.echo('\r\n');
  s.write('请输入:');
  answer('9');
  s.write('short\n是否');
  s.ask();
  assert.deepEqual((await rows()).slice(-3), ['请输入:9', 'short', '是否'], 'a reply the rows hold, down to its end');
  s.write(`\x1b[2J${reply.join('\n')}\n是否`);
  s.ask();
  assert.deepEqual((await rows()).slice(-2), ['reply 24', '是否'], 'a new screen: its end');
});

// A pass longer than the rows the terminal keeps: the reply's first line past
// them (the line it waits at, where the answer was typed ahead), its end in
// sight, and no error.
test('a reply past the rows the terminal keeps', async (t) => {
  const { window, s, rows } = open(t, 640, 360);
  const errors = [];
  window.addEventListener('error', (e) => errors.push(e.error?.message ?? e.message));
  s.write(`${'x\n'.repeat(1100)}请输入:`);
  s.ask();
  s.read('8\n');
  s.write('国际标准为75.0A\n是否');
  s.ask();
  assert.deepEqual((await rows()).slice(-2), ['请输入:国际标准为75.0A', '是否']);
  assert.deepEqual(errors, []);
});

// A terminal that comes while the program waits after its reply (a phone
// turned sideways with the result on its screen): the reply from its first
// line, in the rows it has.
test('a terminal that comes after the reply', async (t) => {
  const reply = Array.from({ length: 30 }, (_, i) => `reply ${i}`);
  const { rows } = open(t, 640, 360, {
    before(s) {
      s.write('请输入:');
      s.ask();
      s.read('8\n');
      s.write(`\n${reply.join('\n')}\n是否`);
      s.ask();
    },
  });
  assert.deepEqual(await rows(), ['请输入:', ...reply.slice(0, 23)]);
});

// Ctrl+C copies a selection, which then goes, and interrupts where there is
// none; other keys type with text selected too. A row is selected as a person
// does, by a click on it three times; the copy is the browser's, of the text
// selected in the terminal's text field, which it fills the copy event with.
test('Ctrl+C copies what is selected, and interrupts where nothing is', async (t) => {
  const { window, document, box, term, s, rows } = open(t, 800, 600);
  term.fitted(0).resize();
  s.write('国际标准为75.0A\n请输入:');
  await rows();
  const keys = [];
  term.onData((data) => keys.push(data));
  const field = term.textarea;
  const select = (row) => {
    const at = { button: 0, clientX: 5, clientY: 18 * row + 5, bubbles: true };
    box.querySelector('.xterm-screen').dispatchEvent(new window.MouseEvent('mousedown', { ...at, detail: 3 }));
    document.dispatchEvent(new window.MouseEvent('mouseup', at));
  };
  const key = (type, k, more = {}) => {
    const e = new window.KeyboardEvent(type, { key: k, keyCode: k.toUpperCase().charCodeAt(0), cancelable: true, bubbles: true, ...more });
    field.dispatchEvent(e);
    return e.defaultPrevented;
  };
  const copied = () => {
    const e = new window.ClipboardEvent('copy', { bubbles: true, cancelable: true, clipboardData: new window.DataTransfer() });
    field.dispatchEvent(e);
    return e.clipboardData.getData('text/plain');
  };
  const tick = () => new Promise((ok) => setTimeout(ok, 5));
  select(0);
  for (const type of ['keydown', 'keypress', 'keyup']) assert.equal(key(type, 'c', { ctrlKey: true }), false, `${type} left to the browser`);
  assert.deepEqual(keys, [], 'no interrupt');
  assert.deepEqual([field.value.slice(field.selectionStart, field.selectionEnd), copied()], ['国际标准为75.0A', '国际标准为75.0A'],
    'the row for the browser to copy');
  await tick();
  assert.deepEqual([field.value, copied()], ['', ''], 'the selection gone once copied');
  key('keydown', 'c', { ctrlKey: true });
  assert.deepEqual(keys, ['\x03'], 'the next Ctrl+C interrupts');
  select(1);
  key('keydown', 'C', { ctrlKey: true, shiftKey: true });
  await tick();
  assert.deepEqual(keys, ['\x03'], 'Ctrl+Shift+C copies too');
  select(1);
  key('keydown', 'd', { ctrlKey: true });
  assert.deepEqual(keys, ['\x03', '\x04'], 'another key with text selected is the terminal\'s');
  assert.equal(field.value, '');
});

// The keys that copy what is selected: Ctrl+C, with Shift or without.
test('the keys that copy', () => {
  const key = (k, more = {}) => ({ key: k, ctrlKey: true, altKey: false, metaKey: false, ...more });
  const cases = [
    [key('c'), true],
    [key('C', { shiftKey: true }), true],
    [key('d'), false],
    [key('c', { ctrlKey: false }), false],
    [key('c', { altKey: true }), false],
    [key('c', { metaKey: true }), false],
  ];
  for (const [e, copy] of cases) assert.equal(copies(e), copy, JSON.stringify(e));
});

// The page's faces of the machine's fonts (web/style.css): each the first of
// its fonts that the machine has, for its characters alone.
const faces = new Map([...readFileSync(new URL('../../web/style.css', import.meta.url), 'utf8').matchAll(/@font-face\s*{([^}]*)}/g)]
  .map(([, rule]) => [rule.match(/font-family:\s*"([^"]+)"/)[1], {
    fonts: [...rule.matchAll(/local\("([^"]+)"\)/g)].map((m) => m[1]),
    ranges: [...rule.matchAll(/U\+([0-9A-F]+)(?:-([0-9A-F]+))?/gi)].map(([, a, b = a]) => [parseInt(a, 16), parseInt(b, 16)]),
  }]));

// The font that draws ch in the font stack given on a machine ({ font: the
// characters it has }), as a browser picks it: the first of the stack that
// has ch; monospace, the browser's own, at the end.
function drawnIn(stack, ch, machine) {
  for (const family of stack.split(',').map((f) => f.trim().replace(/^["']|["']$/g, ''))) {
    if (family === 'monospace') return family;
    const face = faces.get(family);
    const font = !face ? family
      : face.ranges.some(([a, b]) => a <= ch.codePointAt(0) && ch.codePointAt(0) <= b) && face.fonts.find((f) => f in machine);
    if (machine[font]?.includes(ch)) return font;
  }
  return null;
}

// The terminal's Latin and Chinese from one font where the machine has one
// whose Chinese characters are two of its cells; the space and ■ from the
// Latin font, as in the view.
test('which of the machine\'s fonts draws what, in the terminal and in the view', (t) => {
  const chars = [' ', 'A', '■', '中'];
  const cases = [
    {
      name: 'Debian with DejaVu and Noto CJK',
      machine: { 'DejaVu Sans Mono': ' A■', 'Noto Sans Mono CJK SC': ' A■中', 'Noto Sans CJK SC': ' A■中' },
      terminal: ['DejaVu Sans Mono', 'Noto Sans Mono CJK SC', 'DejaVu Sans Mono', 'Noto Sans Mono CJK SC'],
      view: ['DejaVu Sans Mono', 'DejaVu Sans Mono', 'DejaVu Sans Mono', 'Noto Sans Mono CJK SC'],
    },
    {
      name: 'macOS',
      machine: { Menlo: ' A■', 'PingFang SC': ' A■中' },
      terminal: ['Menlo', 'Menlo', 'Menlo', 'PingFang SC'],
      view: ['Menlo', 'Menlo', 'Menlo', 'PingFang SC'],
    },
    {
      name: 'Windows',
      machine: { Consolas: ' A■', NSimSun: ' A■中', 'Microsoft YaHei': ' A中' },
      terminal: ['Consolas', 'NSimSun', 'Consolas', 'NSimSun'],
      view: ['Consolas', 'Consolas', 'Consolas', 'monospace'],
    },
    {
      name: 'none of the page\'s fonts',
      machine: { Arial: ' A' },
      terminal: ['monospace', 'monospace', 'monospace', 'monospace'],
      view: ['monospace', 'monospace', 'monospace', 'monospace'],
    },
  ];
  const { window, box } = open(t, 800, 600, { measures: false });
  const stack = window.getComputedStyle(box.querySelector('.xterm-rows')).fontFamily;
  for (const c of cases) {
    assert.deepEqual(chars.map((ch) => drawnIn(stack, ch, c.machine)), c.terminal, `${c.name}: the terminal`);
    assert.deepEqual(chars.map((ch) => drawnIn(FONT, ch, c.machine)), c.view, `${c.name}: the view`);
  }
});
