// The terminal's font size for its box. The program's widest line that must
// not wrap is the reference table, 59 columns; after two answers, the result
// lines, the sheet, the table and the repeat prompt take 18 rows, and 20 show
// the answer above them too. The font stays at its full 15 px while those fit,
// and shrinks by half pixels, to no less than 9 px, until they do; where even
// 9 px gives too few rows, the columns alone decide. The view's banner is
// sized the same way, to the width alone.

export const TABLE_COLS = 59;
const ANSWER_ROWS = 20;
const LARGEST = 15;
const SMALLEST = 9;

// measure(px): the columns and rows that the box holds at a font of px, or
// null when the terminal cannot tell yet.
export function fontFor(measure, { cols = TABLE_COLS, rows = ANSWER_ROWS } = {}) {
  let wide = null;  // the largest size at which the columns fit
  for (let px = LARGEST; px >= SMALLEST; px -= 0.5) {
    const got = measure(px);
    if (!got) return LARGEST;
    if (got.cols >= cols) {
      if (got.rows >= rows) return px;
      wide ??= px;
    }
  }
  return wide ?? SMALLEST;
}

// The largest size from largest down to smallest, by half pixels, at which a
// text of width(px) fits in room px; smallest where none does.
export function sizeToFit(width, room, largest, smallest) {
  // Stryker disable next-line EqualityOperator: at smallest the loop and what follows it both give smallest
  for (let px = largest; px > smallest; px -= 0.5) {
    if (width(px) <= room) return px;
  }
  return smallest;
}
