// The page's own view of the screen, where the terminal would draw it too
// small: every line as written, one paragraph each, the line being written
// too, and the reference table as a table whose borders are its rule lines.
// A clearing of the screen clears it. Of the banner a screen opens with,
// which the page draws whole, its drawing, the lines without words, is a
// picture (a canvas that layout.js paints) named by those lines; its title
// bar, the first line with words after them, is of class "title".
// update() gives the element where the program's reply to the last answer
// begins (screen.js's reply), for the page to keep in sight.
import { readable, walk } from './screen.js';

// Returns update(), which shows what screen holds now.
export function view(into, screen) {
  const doc = into.ownerDocument;

  // A cell too wide for a narrow screen breaks before its unit.
  const fill = (cell, v) =>
    cell.append(...v.split(/(?<=\d)(?=[a-z])/).flatMap((part, i) => (i ? [doc.createElement('wbr'), part] : [part])));

  // It keeps nothing of a line (where the banner ends is read off what the
  // view shows), so one renderer serves every line.
  const shows = {
    writing(p) {
      if (!screen.line) return null;
      p ??= into.appendChild(doc.createElement('p'));
      if (p.textContent !== screen.line) p.textContent = screen.line;
      return p;
    },
    ended(text, p) {
      // What shows the line before: none on a new screen, the picture while
      // the lines so far are the drawing.
      const before = p ? p.previousElementSibling : into.lastElementChild;
      const drawn = before?.localName === 'canvas';
      if ((!before || drawn) && !readable(text)) {
        const picture = drawn ? before : into.appendChild(doc.createElement('canvas'));
        picture.setAttribute('role', 'img');
        picture.setAttribute('aria-label', drawn ? `${picture.getAttribute('aria-label')}\n${text}` : text);
        return picture;
      }
      p ??= into.appendChild(doc.createElement('p'));
      // The line being written, ended as it was shown, stays as it is.
      if (p.textContent !== text) p.textContent = text;
      if (drawn) p.className = 'title';
      return p;
    },
  };
  return walk(into, screen, { fill, rules: true, line: () => shows });
}
