// What the screen shows since it was last cleared, held once for every
// screen of the page: the lines ended, the line being written, and where in
// it the typed text begins, so that taking back a character is one operation.
// It consumes the program's output and the echo of what is typed; a clearing
// empties it. The view, the live region and the terminal are drawn from it;
// the view and the live region walk its lines the same way (walk).
// It also keeps the tails of the two streams for whoever looks.

const CLEAR = '\x1b[2J';
// The control sequences a program writes, ESC [ to a final byte, each whole.
// What is typed has a pattern of its own (line.js): it also takes Alt's ESC
// and a key, strings, and a sequence cut short where a key's data ends.
// eslint-disable-next-line no-control-regex
const ESCAPE = /\x1b\[[0-9;?]*[ -/]*[@-~]/g;

// Text without its escape sequences and carriage returns.
export const plain = (text) => text.replace(ESCAPE, '').replace(/\r/g, '');

// What of a line is worth reading out: '' for a drawing or a rule.
export function readable(line) {
  const text = line.replace(/■|-{2,}/g, ' ').replace(/\s+/g, ' ').trim();
  return /[\p{L}\p{N}]/u.test(text) ? text : '';
}

// A table line, '| a | b |', as its cells; null for any other line.
export function cells(line) {
  const m = /^\|(.*)\|\s*$/.exec(line);
  return m ? m[1].split('|').map((c) => c.trim()) : null;
}

export const isRule = (line) => /^\+[-+]+\+\s*$/.test(line);

// Adds a table line's cells to table as a row, the first one of headings,
// each naming its column; fill(cell, value) fills a cell.
function row(table, values, fill) {
  const tr = table.insertRow();
  const head = table.rows.length === 1;
  for (const v of values) {
    const cell = tr.appendChild(table.ownerDocument.createElement(head ? 'th' : 'td'));
    if (head) cell.scope = 'col';
    fill(cell, v);
  }
}

// Walks the screen's lines for a renderer that shows them in into. update()
// shows each line ended since it last ran, once, then the line being written;
// after a clearing it empties into first.
// The walk makes the table: the table's lines are its rows, fill(cell, value)
// filling each cell, up to a line of another kind. Its rule lines are its
// borders where rules is set (they begin it, if need be), else left out.
// The renderer makes the rest. line() makes the renderer of one line as it
// begins: writing(p) shows the line while it is written, ended(text, p) once
// it ends, unless as the table's. Each gets p, the paragraph it gave the line
// before (or null), and gives the element that shows the line now; p goes
// where another element takes its place, or the line ends as the table's.
// update() gives the element where the program's reply to the last answer
// begins (screen's reply): its first line's, or the line being written's
// where it begins there; null where the screen has no reply.
export function walk(into, screen, { fill, rules = false, line }) {
  const doc = into.ownerDocument;
  let pass = screen.pass;  // the screen's clearing it shows
  let done = 0;        // the screen's lines shown
  let shows = line();  // the renderer of the line being written
  let open = null;     // the paragraph it gave that line, if one
  let table = null;    // the table whose rows are coming in
  let start = null;    // the element of the reply's first line, once it has ended

  // The element the renderer gives the line, in place of the paragraph.
  function gives(shown) {
    if (shown !== open) open?.remove();
    return shown;
  }

  // Shows a line ended; gives the element that shows it.
  function end(text) {
    const values = cells(text);
    let shown;
    if (values || isRule(text)) {
      gives(null);
      if (values || rules) table ??= into.appendChild(doc.createElement('table'));
      if (values) row(table, values, fill);
      shown = table;
    } else {
      table = null;
      shown = gives(shows.ended(text, open));
    }
    open = null;
    shows = line();
    return shown;
  }

  return function update() {
    if (pass !== screen.pass) {
      into.replaceChildren();
      [pass, done, shows, open, table, start] = [screen.pass, 0, line(), null, null, null];
    }
    for (const text of screen.lines.slice(done)) {
      const shown = end(text);
      if (done++ === screen.reply) start = shown;
    }
    open = gives(shows.writing(open));
    return screen.reply < done ? start : open;
  };
}

// changed(): called after each change. limit: the characters kept of each
// stream.
export function screen(changed, limit) {
  const s = {
    pass: 0,     // the clearings so far
    lines: [],   // the lines ended since the last
    line: '',    // the line being written
    from: 0,     // where in line the typed text begins
    asked: '',   // what the program wrote of the line it waits at; '' while it writes
    reply: -1,   // the line where what it wrote since it last read begins; -1 where it has not read since the clearing
    output: '',  // the last of what the program wrote, escape sequences and all
    input: '',   // the last of what it read
  };

  let wrote = '';  // what the program wrote of the line, without what was typed ahead of it
  let heard = false;  // whether it has read since it last wrote

  // typed: whether text is the echo of what is typed.
  function add(text, typed) {
    const parts = (s.line + text).split('\n');
    s.line = parts.pop();
    s.lines.push(...parts);
    if (parts.length) s.asked = wrote = '';
    if (typed && !parts.length) return;
    s.from = s.line.length;
    wrote += text.slice(text.lastIndexOf('\n') + 1);
  }

  // The program's output.
  s.write = (text) => {
    s.output = (s.output + text).slice(-limit);
    const at = text.lastIndexOf(CLEAR);
    if (at >= 0) {
      s.pass++;
      s.lines = [];
      s.line = '';
      text = text.slice(at + CLEAR.length);
      s.reply = -1;
      heard = false;
    }
    if (heard) s.reply = s.lines.length;
    heard = false;
    s.asked = '';
    add(plain(text), false);
    changed();
  };
  // The program waits to read.
  s.ask = () => {
    s.asked = wrote;
    changed();
  };
  // A new run: the streams start again.
  s.start = () => {
    s.output = s.input = '';
  };
  s.read = (text) => {
    s.input = (s.input + text).slice(-limit);
    heard = true;
  };
  // The echo of typed characters, or of a line end.
  s.echo = (text) => {
    add(plain(text), true);
    changed();
  };
  // Takes back the characters typed last, text, where they are.
  s.erase = (text) => {
    if (s.line.length - text.length < s.from || !s.line.endsWith(text)) return;
    s.line = s.line.slice(0, -text.length);
    changed();
  };
  // Everything it shows, as text.
  s.text = () => [...s.lines, s.line].join('\n');
  return s;
}
