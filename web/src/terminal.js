// The terminal of the wider screens: xterm.js in the box given, which shows
// the program's output and the echo of what is typed, each write once the one
// before has been shown. Built into term.js, which the page loads only where
// the terminal is shown.
import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';
import '@xterm/xterm/css/xterm.css';
import { FONT } from './font.js';
import { fontFor } from './size.js';

export function terminal(box) {
  const term = new Terminal({ convertEol: true, cursorBlink: true, fontSize: 15, fontFamily: FONT });
  const fit = new FitAddon();
  term.loadAddon(fit);
  term.open(box);
  // The rows' box, which the renderer makes as tall as a whole number of rows.
  const rowsBox = term.element.querySelector('.xterm-screen');

  // The output, the echo, the erasing and the resizing go through one queue:
  // they read the cursor as the writes before them left it.
  let queue = Promise.resolve();
  function show(data) {
    queue = queue.then(() => new Promise((ok) => term.write(typeof data === 'function' ? data() : data, ok)));
  }

  // Where the cursor is, counted from the top of the whole buffer.
  function cursor() {
    const b = term.buffer.active;
    return { x: b.cursorX, y: b.baseY + b.cursorY };
  }

  // Echo of a typed character, which knows the cells it took once shown: one,
  // two for a wide character, up to the next tab stop for a Tab, and the cell
  // left empty at the end of a row when a wide one wraps.
  function echo(text) {
    const typed = { from: null, to: null };
    show(() => {
      typed.from = cursor();
      return text;
    });
    show(() => {
      typed.to = cursor();
      return '';
    });
    return typed;
  }

  // Blanks the cells a typed character took, and leaves the cursor where the
  // character began.
  function erase(typed) {
    show(() => {
      const { to } = typed;
      // A cursor past the last column writes at the start of the next row.
      const from = typed.from.x < term.cols ? typed.from : { x: 0, y: typed.from.y + 1 };
      const row = from.y - term.buffer.active.baseY;
      if (row < 0) return '';  // scrolled out of the screen's reach
      const back = `\x1b[${row + 1};${from.x + 1}H`;
      return back + ' '.repeat(Math.max(0, (to.y - from.y) * term.cols + to.x - from.x)) + back;
    });
  }

  // The font that fits the box, with hidden px of its height under a
  // keyboard; then the columns and rows it holds. Gives the font, and a
  // function that resizes the terminal where they changed (else null), and
  // whether the columns change, which reflows what is typed.
  let measured = '';  // the box the font was chosen for
  function fitted(hidden) {
    const height = box.clientHeight + hidden;
    const shape = `${box.clientWidth}x${height}`;
    if (shape !== measured) {
      measured = shape;
      term.options.fontSize = fontFor((px) => {
        if (term.options.fontSize !== px) term.options.fontSize = px;
        const d = fit.proposeDimensions();
        // The cell's height, from the page: the rows' box over its rows, the
        // height the fit divides by, which xterm.js keeps to itself.
        const cell = rowsBox.getBoundingClientRect().height / term.rows;
        return d && cell ? { cols: d.cols, rows: Math.floor(height / cell) } : null;
      });
    }
    const d = fit.proposeDimensions();
    const px = term.options.fontSize;
    if (!d || (d.cols === term.cols && d.rows === term.rows)) return { px, resize: null };
    const resize = () =>
      show(() => {
        term.resize(d.cols, d.rows);
        return '';
      });
    return { px, resize, reflows: d.cols !== term.cols };
  }

  return {
    show,
    echo,
    erase,
    fitted,
    textarea: term.textarea,
    cols: () => term.cols,
    onData: (f) => term.onData(f),
    focus: () => term.focus(),
    reset: () => term.reset(),
    shown: () => queue,
  };
}
