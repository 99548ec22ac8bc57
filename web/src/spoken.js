// The live region that a screen reader reads (role="log"): the lines of the
// screen worth reading out, one paragraph each, and the reference table as a
// table of rows. It leaves out the banner's drawing and the rule lines, and
// drops runs of ■ and of hyphens. The line being written is read once the
// program waits at it, so that the prompt is read before it is answered. A
// clearing of the screen clears it.
import { cells, isRule, readable, row } from './screen.js';

// Returns update(), which shows what screen holds now.
export function spoken(into, screen) {
  const doc = into.ownerDocument;
  let pass = screen.pass;  // the screen's clearing it shows
  let done = 0;      // the screen's lines shown
  let open = null;   // the paragraph of the line the program waits at
  let table = null;  // the table whose rows are coming in

  const say = (text) => ((open ??= into.appendChild(doc.createElement('p'))).textContent = text);

  function line(text) {
    const values = cells(text);
    if (values || isRule(text)) {
      open?.remove();
      open = null;
      if (!values) return;
      table ??= into.appendChild(doc.createElement('table'));
      row(table, values, (cell, v) => (cell.textContent = v));
      return;
    }
    table = null;
    const said = readable(text);
    if (said) say(said);
    else open?.remove();
    open = null;
  }

  return function update() {
    if (pass !== screen.pass) {
      into.replaceChildren();
      [pass, done, open, table] = [screen.pass, 0, null, null];
    }
    screen.lines.slice(done).forEach(line);
    done = screen.lines.length;
    const said = readable(screen.line);
    if (said && (open || screen.asked)) say(said);
  };
}
