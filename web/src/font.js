// The terminal's font, which the page also measures before it loads the
// terminal, the smallest size at which the page draws the program's text,
// and the smallest at which it draws the banner's drawing, which has no words.
// Latin monospace fonts first, which draw the banner's ■ in one cell; the
// Chinese text falls back to a CJK font, two cells a character.
export const FONT =
  "'DejaVu Sans Mono', Menlo, Consolas, 'Liberation Mono', 'Noto Sans Mono CJK SC', " +
  "'Source Han Mono SC', 'Sarasa Mono SC', 'Microsoft YaHei Mono', 'PingFang SC', " +
  "'Noto Sans CJK SC', monospace";
export const READABLE = 12;
export const DRAWING = 8;
