// What the screen holds (web/src/screen.js): the lines since it was last
// cleared, the line being written and what of it was typed; and what a line
// is, to the renderers: words to read out, a table's cells, a rule.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { cells, isRule, plain, readable, screen } from '../../web/src/screen.js';

const CLEAR = '\x1b[H\x1b[2J\x1b[3J';

test('what the live region reads of a line', () => {
  const cases = [
    ['国际标准为75.0A', '国际标准为75.0A'],
    ['■■■■■■■■■■■■■■■■罩杯计算■■■■■■■■■■■■■■■■', '罩杯计算'],
    ['■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■', ''],
    ['-----------', ''],
    ['----国际尺寸：依照下胸围  ', '国际尺寸：依照下胸围'],
    ['75--80', '75 80'],
    ['75-80', '75-80'],
    ['罩杯 -- 计算■■ ■■说明', '罩杯 计算 说明'],
    [' \\______  /____/|   __/ ', ''],
    ['国际标准为-2.2250738585072014e-308???本工具不支持测量如此奇耻大乳', '国际标准为-2.2250738585072014e-308???本工具不支持测量如此奇耻大乳'],
    ['请输入您的上胸围:　８５　', '请输入您的上胸围: ８５'],
    ['', ''],
  ];
  for (const [line, said] of cases) assert.equal(readable(line), said, JSON.stringify(line));
});

test('a table line as cells, a rule line', () => {
  const cases = [
    ['|   AA  |  A   |   B    |', ['AA', 'A', 'B'], false],
    ['| 7.5cm | 15 cm |  ', ['7.5cm', '15 cm'], false],
    ['+-------+------+', null, true],
    ['+-------+------+  ', null, true],
    ['请输入您的上胸围:|', null, false],
    ['x|a|', null, false],
    ['请输入您的上胸围:+++', null, false],
    ['+++ ', null, true],
    ['+ +', null, false],
    ['| 7.5cm | 15 cm | 后', null, false],
    ['+----+ 后', null, false],
  ];
  for (const [line, values, rule] of cases) {
    assert.deepEqual(cells(line), values, JSON.stringify(line));
    assert.equal(isRule(line), rule, `${JSON.stringify(line)} a rule`);
  }
});

test('a text without its escape sequences and carriage returns', () => {
  assert.equal(plain(`${CLEAR}请输入\r\n`), '请输入\n');
  assert.equal(plain('\x1b[1;31mab\x1b[0m'), 'ab');
});

// A screen and the times it said it changed.
function watched(limit = 100) {
  const seen = { changes: 0 };
  seen.s = screen(() => seen.changes++, limit);
  return seen;
}

test('the output, a line at a time, and a clearing', () => {
  const { s } = watched();
  s.write('old\nlines\n');
  assert.deepEqual([s.pass, s.lines, s.line], [0, ['old', 'lines'], '']);
  s.write(`x${CLEAR}■■\r\n请输入`);
  assert.deepEqual([s.pass, s.lines, s.line], [1, ['■■'], '请输入'], 'a clearing empties it');
  s.write('您的上胸围:');
  assert.equal(s.text(), '■■\n请输入您的上胸围:');
  s.write(`\x1b[2J${CLEAR}`);
  assert.deepEqual([s.pass, s.lines, s.line], [2, [], ''], 'two in one write count once');
});

test('what is typed, taken back a character at a time', () => {
  const { s } = watched();
  s.write('请输入您的上胸围:');
  s.ask();
  for (const ch of ['８', '5', '😀', '\t']) s.echo(ch);
  assert.equal(s.line, '请输入您的上胸围:８5😀\t');
  assert.equal(s.asked, '请输入您的上胸围:', 'the prompt, without what is typed');
  s.erase('\t');
  s.erase('😀');
  assert.equal(s.line, '请输入您的上胸围:８5', 'a character of two UTF-16 units, whole');
  s.erase('6');
  assert.equal(s.line, '请输入您的上胸围:８5', 'only the character there');
  s.erase('5');
  s.erase('８');
  s.erase(':');
  assert.equal(s.line, '请输入您的上胸围:', 'never more than was typed');
  s.echo('7');
  s.echo('\r\n');
  s.erase('7');
  assert.deepEqual([s.lines, s.line, s.asked], [['请输入您的上胸围:7'], '', ''], 'an ended line is not taken back');
  s.echo('^C\r\n');
  assert.deepEqual(s.lines.at(-1), '^C');
  s.echo('8');
  s.write('9');
  s.erase('9');
  s.erase('8');
  assert.equal(s.line, '89', 'what the program wrote after it is not typed');
});

test('the prompt the program waits at', () => {
  const { s } = watched();
  s.write('请输入您的上胸围:');
  s.ask();
  assert.equal(s.asked, '请输入您的上胸围:');
  s.write('\n请输入您的下胸围:');
  assert.equal(s.asked, '', 'none while it writes');
  s.ask();
  s.echo('7');
  s.ask();
  assert.equal(s.asked, '请输入您的下胸围:', 'what it wrote, not what was typed after');
  s.echo('\r\n');
  s.echo('9');
  s.write('是否');
  s.write('再次换算(y/n)');
  s.ask();
  assert.deepEqual([s.line, s.asked], ['9是否再次换算(y/n)', '是否再次换算(y/n)'], 'nor what was typed ahead of it');
});

test('the streams: the last limit characters of each; a run starts them again', () => {
  const { s } = watched(8);
  assert.deepEqual([s.output, s.input, s.asked, s.text()], ['', '', '', ''], 'nothing before the program writes');
  s.write(`${CLEAR}abc`);
  s.read('85\n');
  assert.deepEqual([s.output, s.input], [`${CLEAR}abc`.slice(-8), '85\n']);
  s.read('1234567');
  assert.equal(s.input, '\n1234567');
  s.start();
  assert.deepEqual([s.output, s.input], ['', '']);
  assert.equal(s.text(), 'abc', 'the screen stays as it is');
});

test('each change is said', () => {
  const seen = watched();
  const { s } = seen;
  s.write('a');
  s.ask();
  s.echo('b');
  s.erase('b');
  assert.equal(seen.changes, 4);
  s.erase('a');
  s.read('x');
  assert.equal(seen.changes, 4, 'not where nothing changed on the screen');
});

// Where the program's reply to what it read begins: the line it writes first
// after a read, the line being written too; none since a clearing until it
// reads again.
test('where the reply to the last answer begins', () => {
  const { s } = watched();
  assert.equal(s.reply, -1, 'nothing read yet');
  s.write(`${CLEAR}■■\n请输入您的上胸围:`);
  s.ask();
  s.echo('8');
  s.echo('\r\n');
  s.read('8\n');
  assert.equal(s.reply, -1, 'not before it writes');
  s.write('请输入您的下胸围:');
  assert.equal(s.reply, 2, 'the line it writes first, where it begins');
  s.ask();
  s.echo('7');
  s.read('7');
  s.write('-----------\n您的尺寸：\n');
  s.write('国际标准为75.0A\n');
  assert.equal(s.reply, 2, 'the line being written when it read: the answer typed ahead of it');
  s.echo('\r\n');
  s.read('\n');
  s.write(`${CLEAR}■■\n`);
  assert.equal(s.reply, -1, 'a clearing: no reply on the new screen');
  s.write('请输入您的上胸围:');
  assert.equal(s.reply, -1, 'until it reads again');
});
