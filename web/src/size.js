// The terminal's font size for its box. The program's widest line that must
// not wrap is the reference table, 59 columns; after two answers, the result
// lines, the sheet, the table and the repeat prompt take 18 rows, and 20 show
// the answer above them too. The banner a screen opens with is 69 columns,
// its widest line ending in spaces, which a narrower terminal wraps onto a
// row of their own. The font is the largest, from its full 15 px down by half
// pixels, at which the banner's columns and those rows fit, at a readable
// size (12 px or more), as the view draws the banner whole; else the largest
// at which the table's do, to no less than 9 px; where even 9 px gives too
// few rows, the table's columns alone decide. The view's banner is sized to
// the width alone.
import { READABLE } from './font.js';

export const TABLE_COLS = 59;
export const BANNER_COLS = 69;
const ANSWER_ROWS = 20;
const LARGEST = 15;
const SMALLEST = 9;

// measure(px): the columns and rows that the box holds at a font of px, or
// null when the terminal cannot tell yet.
export function fontFor(measure) {
  let fits = null;  // the largest size at which the table's columns and the rows fit
  let wide = null;  // the largest size at which the table's columns fit
  for (let px = LARGEST; px >= SMALLEST; px -= 0.5) {
    const got = measure(px);
    if (!got) return LARGEST;
    if (got.cols >= TABLE_COLS) {
      if (got.rows >= ANSWER_ROWS) {
        if (got.cols >= BANNER_COLS && px >= READABLE) return px;
        fits ??= px;
      }
      wide ??= px;
    }
  }
  return fits ?? wide ?? SMALLEST;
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
