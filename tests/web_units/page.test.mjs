// The page's pure parts: the font size for a box (web/src/size.js), and what
// of a line the live region reads out (web/src/log.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fontFor } from '../../web/src/size.js';
import { cells, readable } from '../../web/src/log.js';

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
    { name: 'a terminal that cannot measure yet', box: () => null, px: 15 },
  ];
  for (const c of cases) assert.equal(fontFor(c.box), c.px, c.name);
});

test('what the live region reads of a line', () => {
  const cases = [
    ['国际标准为75.0A', '国际标准为75.0A'],
    ['■■■■■■■■■■■■■■■■罩杯计算■■■■■■■■■■■■■■■■', '罩杯计算'],
    ['■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■', ''],
    ['-----------', ''],
    ['----国际尺寸：依照下胸围  ', '国际尺寸：依照下胸围'],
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
});
