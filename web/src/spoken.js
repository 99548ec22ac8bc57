// The live region that a screen reader reads (role="log"): the lines of the
// screen worth reading out, one paragraph each, and the reference table as a
// table of rows. It leaves out the banner's drawing and the rule lines, and
// drops runs of ■ and of hyphens. Each line is said once: the line the
// program waits at as far as the program wrote it, so that the prompt is read
// before it is answered; what comes after it on the line (the answer) joins
// its paragraph once the line ends, as a text of its own, so that only it is
// read then, and nothing of it is read key by key. A clearing of the screen
// clears it.
import { cells, isRule, readable, row } from './screen.js';

// Returns update(), which shows what screen holds now.
export function spoken(into, screen) {
  const doc = into.ownerDocument;
  let pass = screen.pass;  // the screen's clearing it shows
  let done = 0;      // the screen's lines shown
  let open = null;   // the paragraph of the line the program waited at
  let said = 0;      // how much of the line being written it has said
  let table = null;  // the table whose rows are coming in

  // Says text, joined to the paragraph of its line where there is one, else
  // in one of its own, added with its text.
  function say(text) {
    if (!text) return;
    if (open) open.append(text);
    else {
      open = doc.createElement('p');
      open.textContent = text;
      into.append(open);
    }
  }

  function line(text) {
    const values = cells(text);
    const rest = text.slice(said);
    said = 0;
    if (values || isRule(text)) {
      open?.remove();
      open = null;
      if (!values) return;
      table ??= into.appendChild(doc.createElement('table'));
      row(table, values, (cell, v) => (cell.textContent = v));
      return;
    }
    table = null;
    say(readable(rest));
    open = null;
  }

  return function update() {
    if (pass !== screen.pass) {
      into.replaceChildren();
      [pass, done, open, said, table] = [screen.pass, 0, null, 0, null];
    }
    screen.lines.slice(done).forEach(line);
    done = screen.lines.length;
    // What the program wrote of the line it waits at, up to what is typed,
    // and not said yet.
    if (screen.asked) {
      say(readable(screen.line.slice(said, screen.from)));
      said = screen.from;
    }
  };
}
