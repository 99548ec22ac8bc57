// The page's own view of the screen, where the terminal would draw it too
// small: every line as written, one paragraph each, the line being written
// too, and the reference table as a table whose borders are its rule lines.
// A clearing of the screen clears it. Of the banner a screen opens with,
// which the page draws whole, its drawing, the lines without words, is a
// picture (a canvas that layout.js paints) named by those lines; its title
// bar, the first line with words after them, is of class "title".
import { cells, isRule, readable, row } from './screen.js';

// Returns update(), which shows what screen holds now.
export function view(into, screen) {
  const doc = into.ownerDocument;
  let pass = screen.pass;  // the screen's clearing it shows
  let done = 0;      // the screen's lines shown
  let open = null;   // the paragraph of the line being written
  let table = null;  // the table whose rows are coming in
  let drawing = 0;   // the banner's drawing lines so far, -1 once the screen shows more
  let picture = null;  // the drawing

  const paragraph = () => (open ??= into.appendChild(doc.createElement('p')));

  // A cell too wide for a narrow screen breaks before its unit.
  const fill = (cell, v) =>
    cell.append(...v.split(/(?<=\d)(?=[a-z])/).flatMap((part, i) => (i ? [doc.createElement('wbr'), part] : [part])));

  function line(text) {
    const values = cells(text);
    if (values || isRule(text)) {
      open?.remove();
      open = null;
      drawing = -1;
      table ??= into.appendChild(doc.createElement('table'));
      if (values) row(table, values, fill);
      return;
    }
    table = null;
    if (drawing >= 0 && !readable(text)) {
      open?.remove();
      open = null;
      picture ??= into.appendChild(doc.createElement('canvas'));
      picture.setAttribute('role', 'img');
      picture.setAttribute('aria-label', drawing++ ? `${picture.getAttribute('aria-label')}\n${text}` : text);
      return;
    }
    const p = paragraph();
    open = null;
    // The line being written, ended as it was shown, stays as it is.
    if (p.textContent !== text) p.textContent = text;
    if (drawing > 0) p.className = 'title';
    drawing = -1;
  }

  return function update() {
    if (pass !== screen.pass) {
      into.replaceChildren();
      [pass, done, open, table, drawing, picture] = [screen.pass, 0, null, null, 0, null];
    }
    screen.lines.slice(done).forEach(line);
    done = screen.lines.length;
    if (screen.line) paragraph().textContent = screen.line;
    else {
      open?.remove();
      open = null;
    }
  };
}
