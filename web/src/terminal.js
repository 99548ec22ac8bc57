// The terminal of the wider screens: xterm.js in the box given, which draws
// what the screen holds. Built into term.js, which the page loads only where
// the terminal is shown.
import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';
import '@xterm/xterm/css/xterm.css';
import { TERMINAL_FONT } from './font.js';
import { fontFor } from './size.js';

const CLEAR = '\x1b[H\x1b[2J\x1b[3J';

// What to write to a terminal that shows shown ({ pass, count, line }: the
// screen's clearing, how many of its lines and the line being written) for
// it to show screen, and what it shows then. What was written since is
// added; anything else, a clearing or a character taken back, draws the
// whole screen again.
export function draw(shown, screen) {
  const now = { pass: screen.pass, count: screen.lines.length, line: screen.line };
  const { pass, count, line } = shown;
  if (pass === screen.pass && count <= now.count && (screen.lines[count] ?? screen.line).startsWith(line)) {
    return { data: [...screen.lines.slice(count), screen.line].join('\n').slice(line.length), shown: now };
  }
  return { data: CLEAR + screen.text(), shown: now };
}

// Draws screen on term, an xterm.js terminal: update() after each change of
// the screen; forget() has the next one draw it whole; shown(), a promise
// that what it wrote is shown.
export function drawer(term, screen) {
  let shown;  // what it shows of the screen, as draw() has it
  let written = Promise.resolve();
  // Stryker disable next-line ObjectLiteral,StringLiteral: no screen's pass is -1, so draw() draws it whole whatever the rest says
  const forget = () => (shown = { pass: -1, count: 0, line: '' });
  function update() {
    const next = draw(shown, screen);
    shown = next.shown;
    if (next.data) written = new Promise((ok) => term.write(next.data, ok));
  }
  forget();
  return { update, forget, shown: () => written };
}

// The row of buffer, a terminal's, where the screen's line begins, the
// screen drawn from its first row: a line goes on in rows marked as wrapped.
// Past the buffer's end (where it kept only the last rows of a long pass),
// a row past it, which a scroll takes as its last.
function rowOf(buffer, line) {
  let y = 0;
  // Stryker disable next-line OptionalChaining: past the end of a buffer that keeps all it can, xterm.js gives lines of its start again, not undefined, and a shorter one holds every line
  for (let n = 0; n < line;) if (!buffer.getLine(++y)?.isWrapped) n++;
  return y;
}

// Whether a key's event is of Ctrl+C, the key that copies what is selected.
export const copies = (e) => e.ctrlKey && !e.altKey && !e.metaKey && e.key.toLowerCase() === 'c';

export function terminal(box, screen) {
  // The cursor blinks, unless the person would rather nothing moved, as
  // they may say while the page is open.
  const still = matchMedia('(prefers-reduced-motion: reduce)');
  const term = new Terminal({ convertEol: true, cursorBlink: !still.matches, fontSize: 15, fontFamily: TERMINAL_FONT });
  still.addEventListener('change', () => (term.options.cursorBlink = !still.matches));
  const fit = new FitAddon();
  term.loadAddon(fit);
  term.open(box);
  // The rows' box, which the renderer makes as tall as a whole number of rows.
  const rowsBox = term.element.querySelector('.xterm-screen');
  const { update: draw, forget, shown } = drawer(term, screen);
  // Once the program waits, its reply to the last answer (screen.js) in
  // sight from its first row, and down to the cursor where the rows hold it
  // all (a scroll goes no further); again at each new size, whenever it
  // comes. Meanwhile the rows follow the output and the typing, as xterm.js
  // has them. The scroll waits for what was written to be shown, and a
  // frame more, when xterm.js has sized its scroll bar to the rows; it goes
  // to the top, as far as it goes, then down to the row: xterm.js scrolls by
  // lines from where its scroll bar is, which after a resize it may leave
  // where it was.
  let waiting = false;
  function keep() {
    const line = screen.reply;  // of the screen now, not of a later one
    shown().then(() => requestAnimationFrame(() => {
      if (line === -1) return;
      term.scrollLines(-1e9);
      term.scrollLines(rowOf(term.buffer.active, line));
    }));
  }
  function update() {
    draw();
    if (screen.asked && !waiting) keep();
    waiting = !!screen.asked;
  }
  update();

  // Ctrl+C (with Shift too) copies the text selected, as the terminals of
  // Windows and of editors do, and the selection goes, so that the next one
  // interrupts; where none is, it is the interrupt. The copy is the
  // browser's own, of the selection put in the terminal's text field, which
  // has the keys; xterm.js fills the copy event with it.
  // Gecko copies on the key's keypress, which xterm.js would cancel: each
  // of the key's events is left to the browser.
  term.attachCustomKeyEventHandler((e) => {
    if (!copies(e) || !term.hasSelection()) return true;
    term.textarea.value = term.getSelection();
    term.textarea.select();
    setTimeout(() => {
      term.textarea.value = '';
      term.clearSelection();
    });
    return false;
  });

  // The font that fits the box, with hidden px of its height under a
  // keyboard; then the columns and rows it holds. Gives the font, and a
  // function that resizes the terminal where they changed (else null).
  // Stryker disable next-line StringLiteral: no box's shape is a word
  let measured = '';  // the box the font was chosen for
  function fitted(hidden) {
    const height = box.clientHeight + hidden;
    const shape = `${box.clientWidth}x${height}`;
    // Stryker disable next-line ConditionalExpression: the same box gives the same font; this spares measuring it again
    if (shape !== measured) {
      measured = shape;
      term.options.fontSize = fontFor((px) => {
        term.options.fontSize = px;
        const d = fit.proposeDimensions();
        // The cell's height, from the page: the rows' box over its rows, the
        // height the fit divides by, which xterm.js keeps to itself.
        const cell = rowsBox.getBoundingClientRect().height / term.rows;
        // Stryker disable next-line LogicalOperator: in a box that is shown, the rows' box is 0 tall only where xterm.js has no cell size, and no d
        return d && cell ? { cols: d.cols, rows: Math.floor(height / cell) } : null;
      });
    }
    const d = fit.proposeDimensions();
    const px = term.options.fontSize;
    if (!d || (d.cols === term.cols && d.rows === term.rows)) return { px, resize: null };
    // Other columns: the screen drawn again at the new width, as xterm.js
    // would not rewrap the line the cursor is on.
    const again = d.cols !== term.cols;
    return {
      px,
      resize() {
        term.resize(d.cols, d.rows);
        if (again) {
          forget();
          draw();
        }
        keep();
      },
    };
  }

  return {
    update,
    fitted,
    textarea: term.textarea,
    cols: () => term.cols,
    onData: (f) => term.onData(f),
    focus: () => term.focus(),
    shown,
    // A new run: the terminal as it starts, which draws the screen again.
    reset() {
      term.reset();
      forget();
    },
  };
}
