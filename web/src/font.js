// The page's fonts: the one it measures the table in before the terminal is
// there and draws its own view in, and the terminal's; the smallest size at
// which the page draws the program's text, and the smallest at which it draws
// the banner's drawing, which has no words.
// Latin monospace fonts first, which draw the banner's ■ in one cell; the
// Chinese text falls back to a CJK font, two cells a character.
export const FONT =
  "'DejaVu Sans Mono', Menlo, Consolas, 'Liberation Mono', 'Noto Sans Mono CJK SC', " +
  "'Source Han Mono SC', 'Sarasa Mono SC', 'Microsoft YaHei Mono', 'PingFang SC', " +
  "'Noto Sans CJK SC', monospace";
// The terminal's: where the machine has a monospace font whose Chinese
// characters are two of its Latin cells (Noto Sans Mono CJK SC, NSimSun),
// its ASCII and its Chinese (cupsize paired, in style.css), so that a
// character fills its two cells rather than a glyph narrower than FONT's two
// cells with a space after it; ■ and the rest, FONT's. The rows are as tall
// as in FONT (cupsize latin), and the cells no wider: the screen the page
// picks for a box by FONT is the same. Where there is none, FONT as it is.
export const TERMINAL_FONT = `'cupsize latin', 'cupsize paired', ${FONT}`;
export const READABLE = 12;
export const DRAWING = 8;
