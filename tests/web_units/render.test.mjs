// The two renderers of the screen in the page's document (here happy-dom's):
// the view, every line as written (web/src/view.js), and the live region,
// what is worth reading out (web/src/spoken.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Window } from 'happy-dom';
import { screen } from '../../web/src/screen.js';
import { spoken } from '../../web/src/spoken.js';
import { view } from '../../web/src/view.js';

const CLEAR = '\x1b[H\x1b[2J\x1b[3J';
// A screen whose every change the renderer shows, into a fresh element.
function shown(renderer) {
  const into = new Window().document.createElement('div');
  let update = () => {};
  const s = screen(() => update(), 1000);
  update = renderer(into, s);
  return { s, into };
}
// What an element shows: a line a paragraph, and a table's rows as
// 'tag:cell tag:cell'.
const seen = (into) =>
  [...into.children].map((c) =>
    c.tagName === 'TABLE' ? [...c.rows].map((r) => [...r.cells].map((d) => `${d.tagName.toLowerCase()}:${d.textContent}`).join(' ')) : c.textContent);

// The texts a paragraph holds, each as it was added.
const texts = (p) => [...p.childNodes].map((n) => n.textContent);

const table = ['+----+---+', '| AA | A |', '+----+---+', '| 7.5cm | 15 cm |', '+----+---+'];

test('the live region: what it reads, and the line the program waits at', () => {
  const { s, into } = shown(spoken);
  s.write(`old\n${CLEAR}■■■■罩杯计算■■■■\n  _\\_/  \n-----------\n请输入您的上胸围:`);
  assert.deepEqual(seen(into), ['罩杯计算'], 'a line is read once it ends');
  s.ask();
  assert.deepEqual(seen(into), ['罩杯计算', '请输入您的上胸围:'], 'or once the program waits at it');
  const prompt = into.lastChild.firstChild;
  for (const ch of ['8', '6']) s.echo(ch);
  s.erase('6');
  s.echo('5');
  s.ask();
  assert.deepEqual(seen(into), ['罩杯计算', '请输入您的上胸围:'], 'nothing of what is typed, key by key');
  s.echo('\r\n');
  assert.deepEqual(texts(into.lastChild), ['请输入您的上胸围:', '85'], 'the answer joins its line once entered, a text of its own');
  assert.equal(into.lastChild.firstChild, prompt, 'the prompt as it was said, not said again');
  // 8 5 Ctrl+D: the line read without its end; the next prompt on the same line.
  s.write('请输入您的上胸围:');
  s.ask();
  s.echo('8');
  s.echo('5');
  s.write('请输入您的下胸围:');
  s.ask();
  assert.deepEqual(texts(into.lastChild), ['请输入您的上胸围:', '85请输入您的下胸围:'], 'the prompt it waits at now');
  s.echo('7');
  s.echo('\r\n');
  s.write(`${table.join('\n')}\n国际标准为75.0A\n`);
  assert.deepEqual(seen(into), ['罩杯计算', '请输入您的上胸围:85', '请输入您的上胸围:85请输入您的下胸围:7',
    ['th:AA th:A', 'td:7.5cm td:15 cm'], '国际标准为75.0A']);
  const [head, values] = into.querySelector('table').rows;
  assert.deepEqual([...head.cells].map((th) => th.scope), ['col', 'col'], 'each heading names its column');
  assert.deepEqual([...values.cells].map((td) => td.getAttribute('scope')), [null, null], 'and no value cell does');
  const read = [...into.children];
  s.write('请输入您的上胸围:');
  s.ask();
  assert.deepEqual([...into.children].slice(0, -1), read, 'what was read stays, not to be read again');
  s.echo('\r\n');
  assert.deepEqual(texts(into.lastChild), ['请输入您的上胸围:'], 'an empty answer adds nothing');
  // A line it waited at that goes on as a table row is read as the row.
  s.write('| AA ');
  s.ask();
  s.write('| A |\n');
  assert.deepEqual(seen(into).slice(-2), ['请输入您的上胸围:', ['th:AA th:A']]);
  s.write(`${CLEAR}请输入`);
  assert.deepEqual(seen(into), [], 'a clearing clears it');
  s.write('您的上胸围:');
  s.ask();
  s.echo('9\r\n');
  assert.deepEqual(texts(into.lastChild), ['请输入您的上胸围:', '9'], 'each line of the new screen as said after it');
});

test('the live region leaves out what has no words', () => {
  const { s, into } = shown(spoken);
  s.write('请输入您的上胸围:');
  s.ask();
  s.write(`\n  _\\_/  \n■■罩杯计算■■\n+----+\n75--80\n-----\n`);
  s.ask();
  assert.deepEqual(seen(into), ['请输入您的上胸围:', '罩杯计算', '75 80']);
  s.write('+++');
  s.ask();
  assert.deepEqual(seen(into), ['请输入您的上胸围:', '罩杯计算', '75 80'], 'nor a line without words it waits at');
});

test('the view: every line as written, the table as a table', () => {
  const { s, into } = shown(view);
  s.write(`old\n${CLEAR}■■■■罩杯计算■■■■\n  _\\_/  \n\n-----------\n请输入您的上胸`);
  assert.deepEqual(seen(into), ['■■■■罩杯计算■■■■', '  _\\_/  ', '', '-----------', '请输入您的上胸'],
    'the line being written is shown as it comes');
  s.write('围:');
  s.echo('8');
  s.echo('５');
  s.erase('５');
  assert.deepEqual(seen(into).slice(-1), ['请输入您的上胸围:8'], 'a character taken back');
  const writing = into.lastChild.firstChild;
  s.ask();
  assert.equal(into.lastChild.firstChild, writing, 'the line being written, where nothing changed, not written again');
  const before = [...into.children];
  const texts = before.map((e) => e.firstChild);
  s.echo('\r\n');
  assert.deepEqual([...into.children], before, 'each line as it was, not made again');
  assert.deepEqual([...into.children].map((e) => e.firstChild), texts, 'nor its text');
  s.echo('9');
  s.erase('9');
  assert.deepEqual([...into.children], before, 'nor one typed and taken back');
  s.write('| 7.5');
  assert.deepEqual(seen(into).slice(-2), ['请输入您的上胸围:8', '| 7.5']);
  s.write(`cm | 15 cm |\n${table.slice(1).join('\n')}\nn`);
  assert.deepEqual(seen(into).slice(-2), [['th:7.5cm th:15 cm', 'td:AA td:A', 'td:7.5cm td:15 cm'], 'n'],
    'rule lines are the borders of one table');
  const cell = into.querySelector('table').rows[2].cells[0];
  assert.deepEqual([...cell.childNodes].map((c) => c.textContent || c.nodeName), ['7.5', 'WBR', 'cm'],
    'a cell may break before its unit');
  s.write('\n');
  assert.equal(into.children.length, 7, 'nothing is shown of a line not begun');
  s.write('请输入您的上胸围:+++\n');
  assert.deepEqual(seen(into).at(-1), '请输入您的上胸围:+++', 'a rule is a whole line');
  s.write('\x1b[2J请输入');
  assert.deepEqual(seen(into), ['请输入'], 'a clearing at the very start of a write');
});

// The banner a screen opens with, for the page to draw whole: its drawing,
// the lines without words, a picture named by them, and its title bar; no
// other line, neither the rules of the sheet later nor the lines of a screen
// that opens with words.
test('the view marks the banner', () => {
  const { s, into } = shown(view);
  const marks = () => [...into.children].map((c) => c.className || c.tagName.toLowerCase());
  s.write(`${CLEAR}■■■■\n  _\\_/  \n\n    \n■■罩杯计算■■\n请输入您的上胸围:85\n-----------\n${table.join('\n')}\n-----------\n`);
  assert.deepEqual(marks(), ['canvas', 'title', 'p', 'p', 'table', 'p']);
  const art = into.querySelector('canvas');
  assert.deepEqual([art.getAttribute('role'), art.getAttribute('aria-label')], ['img', '■■■■\n  _\\_/  \n\n    ']);
  s.write(`${CLEAR}请输入\n-----------\n■■罩杯计算■■\n`);
  assert.deepEqual(marks(), ['p', 'p', 'p'], 'a screen that opens with words has no banner');
  s.write(`${CLEAR}${table.join('\n')}\n-----------\n`);
  assert.deepEqual(marks(), ['table', 'p'], 'nor one that opens with a table');
  s.write(`${CLEAR}■■■■\n■■罩杯`);
  assert.deepEqual(marks(), ['canvas', 'p'], 'a line shown as it comes');
  s.write('计算■■\n');
  assert.deepEqual(marks(), ['canvas', 'title'], 'marked once it ends');
  s.write(`${CLEAR}■■\n`);
  assert.equal(into.querySelector('canvas').getAttribute('aria-label'), '■■', 'a new picture for a new screen');
});

// The element of the view where the reply to the last answer begins, which
// the page keeps in sight: a line's paragraph, a table, or the line being
// written; none where the screen has no reply.
test('the view gives where the reply begins', () => {
  const into = new Window().document.createElement('div');
  const s = screen(() => {}, 1000);
  const update = view(into, s);
  const answered = (text) => {
    s.ask();
    s.echo(`${text}\r\n`);
    s.read(`${text}\n`);
  };
  s.write(`${CLEAR}■■\n请输入:`);
  assert.equal(update(), null, 'no answer yet');
  answered('85');
  s.write('请输入您的下胸围:');
  assert.equal(update(), into.lastElementChild, 'the line being written');
  assert.equal(update().textContent, '请输入您的下胸围:');
  answered('75');
  s.write(`-----------\n国际标准为75.0A\n${table.join('\n')}\n是否`);
  assert.equal(update().textContent, '-----------', 'its first line');
  answered('x');
  s.write(`${table.join('\n')}\n是否`);
  assert.equal(update(), into.querySelector('table:last-of-type'), 'a table');
  answered('y');
  s.write(`${CLEAR}■■\n  _\\_/  \n■■罩杯■■\n请输入:`);
  assert.equal(update(), null, 'a new screen, which the answer cleared');
});

// A renderer that missed changes (the view while the terminal shows the
// screen) catches up at its next update.
test('the view catches up', () => {
  const into = new Window().document.createElement('div');
  const s = screen(() => {}, 1000);
  const update = view(into, s);
  s.write(`${CLEAR}a\nb`);
  s.echo('8');
  update();
  s.erase('8');
  s.write(`\n${CLEAR}c\nd`);
  s.write('\ne');
  update();
  assert.deepEqual(seen(into), ['c', 'd', 'e']);
});
