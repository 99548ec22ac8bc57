// The page's own view of the screen, where the terminal would draw it too
// small: every line as written, one paragraph each, the line being written
// too, and the reference table as a table whose borders are its rule lines.
// A clearing of the screen clears it. Of the banner a screen opens with,
// which the page draws whole, its drawing, the lines without words, is a
// picture (a canvas that layout.js paints) named by those lines; its title
// bar, the first line with words after them, is of class "title".
// update() gives the element where the program's reply to the last answer
// begins (screen.js's reply), for the page to keep in sight.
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
  let start = null;  // the element of the reply's first line, once it has ended

  const paragraph = () => (open ??= into.appendChild(doc.createElement('p')));

  // A cell too wide for a narrow screen breaks before its unit.
  const fill = (cell, v) =>
    cell.append(...v.split(/(?<=\d)(?=[a-z])/).flatMap((part, i) => (i ? [doc.createElement('wbr'), part] : [part])));

  // Shows a line ended; gives the element that shows it.
  function line(text) {
    const values = cells(text);
    if (values || isRule(text)) {
      open?.remove();
      open = null;
      drawing = -1;
      table ??= into.appendChild(doc.createElement('table'));
      if (values) row(table, values, fill);
      return table;
    }
    table = null;
    if (drawing >= 0 && !readable(text)) {
      open?.remove();
      open = null;
      picture ??= into.appendChild(doc.createElement('canvas'));
      picture.setAttribute('role', 'img');
      picture.setAttribute('aria-label', drawing++ ? `${picture.getAttribute('aria-label')}\n${text}` : text);
      return picture;
    }
    const p = paragraph();
    open = null;
    // The line being written, ended as it was shown, stays as it is.
    if (p.textContent !== text) p.textContent = text;
    if (drawing > 0) p.className = 'title';
    drawing = -1;
    return p;
  }

  return function update() {
    if (pass !== screen.pass) {
      into.replaceChildren();
      [pass, done, open, table, drawing, picture, start] = [screen.pass, 0, null, null, 0, null, null];
    }
    for (const text of screen.lines.slice(done)) {
      const shown = line(text);
      if (done++ === screen.reply) start = shown;
    }
    if (screen.line) paragraph().textContent = screen.line;
    else {
      open?.remove();
      open = null;
    }
    // The reply's first line (none since a clearing), or the line being
    // written where it begins there.
    return screen.reply < done ? start : open;
  };
}
