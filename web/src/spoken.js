// The live region that a screen reader reads (role="log"): the lines of the
// screen worth reading out, one paragraph each, and the reference table as a
// table of rows. It leaves out the banner's drawing and the rule lines, and
// drops runs of ■ and of hyphens. Each line is said once: the line the
// program waits at as far as the program wrote it, so that the prompt is read
// before it is answered; what comes after it on the line (the answer) joins
// its paragraph once the line ends, as a text of its own, so that only it is
// read then, and nothing of it is read key by key. A clearing of the screen
// clears it.
import { readable, walk } from './screen.js';

// Returns update(), which shows what screen holds now.
export function spoken(into, screen) {
  const doc = into.ownerDocument;

  // Says text, joined to p, the paragraph of its line, where there is one,
  // else in one of its own, added with its text; gives the paragraph.
  function say(p, text) {
    if (!text) return p;
    if (p) p.append(text);
    else {
      p = doc.createElement('p');
      p.textContent = text;
      into.append(p);
    }
    return p;
  }

  function line() {
    let said = 0;  // how much of the line it has said
    return {
      // What the program wrote of the line it waits at, up to what is typed,
      // and not said yet.
      writing(p) {
        if (!screen.asked) return p;
        p = say(p, readable(screen.line.slice(said, screen.from)));
        said = screen.from;
        return p;
      },
      ended: (text, p) => say(p, readable(text.slice(said))),
    };
  }
  return walk(into, screen, { fill: (cell, v) => (cell.textContent = v), line });
}
