// What the page's terminal draws of the screen (web/src/terminal.js's draw),
// in xterm.js's own parser and buffer (@xterm/headless, the version of the
// page's @xterm/xterm): what the rows show after output, typing, Backspace
// and a clearing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Terminal } from '@xterm/headless';
import { draw, drawer } from '../../web/src/terminal.js';
import { screen } from '../../web/src/screen.js';

const CLEAR = '\x1b[H\x1b[2J\x1b[3J';

// A screen drawn on a terminal of cols by rows; lines() gives its rows, the
// scrollback's too, without their trailing blanks; sent, what it was sent.
function terminal(cols, rows) {
  const term = new Terminal({ cols, rows, convertEol: true, allowProposedApi: true });
  const sent = [];
  let d = null;
  const s = screen(() => d.update(), 1000);
  d = drawer({ write: (data, done) => (sent.push(data), term.write(data, done)) }, s);
  d.update();
  const lines = async () => {
    await d.shown();
    const b = term.buffer.active;
    const all = Array.from({ length: b.length }, (_, y) => b.getLine(y).translateToString(true));
    while (all.length && !all.at(-1)) all.pop();
    return all;
  };
  const cursor = async () => {
    await d.shown();
    return [term.buffer.active.cursorX, term.buffer.active.cursorY];
  };
  return { s, d, lines, cursor, sent };
}

test('output and typing are added to what the terminal shows', async () => {
  const { s, lines, sent } = terminal(11, 5);
  s.write(`${CLEAR}■■罩杯■■\n请输入:`);
  s.ask();
  s.echo('8');
  s.echo('5');
  s.echo('\r\n');
  s.write('请输入:');
  assert.deepEqual(await lines(), ['■■罩杯■■', '请输入:85', '请输入:']);
  assert.deepEqual(sent, [CLEAR, `${CLEAR}■■罩杯■■\n请输入:`, '8', '5', '\n', '请输入:'], 'each change, and no more');
});

test('Backspace takes back a character however many cells it took', async () => {
  const cases = [
    { name: 'a wide character', typed: ['8', '中'], back: 1, rows: ['请输入:8'], at: [8, 0] },
    { name: 'a Tab', typed: ['\t', '5'], back: 2, rows: ['请输入:'], at: [7, 0] },
    // 请输入: is 7 cells: at 9 columns the 中 after 8 wraps to the next row,
    // leaving the row's last cell empty.
    { name: 'a wide character that wrapped', typed: ['8', '中'], back: 1, rows: ['请输入:8'], at: [8, 0], cols: 9 },
    { name: 'back over a row\'s end', typed: ['1', '2', '3'], back: 2, rows: ['请输入:1'], at: [8, 0], cols: 8 },
    { name: 'everything typed', typed: ['8', '5'], back: 2, rows: ['请输入:'], at: [7, 0] },
  ];
  for (const c of cases) {
    const { s, lines, cursor } = terminal(c.cols ?? 20, 5);
    s.write(`${CLEAR}请输入:`);
    c.typed.forEach(s.echo);
    for (const ch of [...c.typed].reverse().slice(0, c.back)) s.erase(ch);
    assert.deepEqual(await lines(), c.rows, c.name);
    assert.deepEqual(await cursor(), c.at, `${c.name}: the cursor`);
  }
});

test('a clearing clears the scrollback too', async () => {
  const { s, d, lines } = terminal(10, 2);
  s.write('1\n2\n3\n4\n5');
  assert.deepEqual(await lines(), ['1', '2', '3', '4', '5']);
  s.write(`${CLEAR}a\nb`);
  assert.deepEqual(await lines(), ['a', 'b']);
  d.forget();
  d.update();
  assert.deepEqual(await lines(), ['a', 'b'], 'as does drawing it whole again');
});

test('a terminal drawn afresh shows the whole screen', () => {
  const s = screen(() => {}, 1000);
  s.write(`${CLEAR}a\nb\n请输入:`);
  s.echo('8');
  assert.equal(draw({ pass: -1, count: 0, line: '' }, s).data, `${CLEAR}a\nb\n请输入:8`);
  assert.equal(draw({ pass: s.pass, count: 2, line: '请输入:8' }, s).data, '', 'and nothing more where it shows it');
  assert.equal(draw({ pass: s.pass, count: 3, line: '' }, s).data, `${CLEAR}a\nb\n请输入:8`, 'nor where it shows more');
});
