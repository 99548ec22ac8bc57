// The dialogue as text, in two forms: the live region that a screen reader
// reads (role="log"), and the page's own view of the dialogue where the
// terminal would draw it too small. Both hold one line a paragraph and the
// reference table as a table of rows; a clearing of the screen clears them,
// so that they hold one pass, as the screen does. The live region leaves out
// the banner's drawing and the rule lines, and drops runs of ■ and of
// hyphens; the view shows every line exactly as written, the table's rule
// lines as its borders. The view also marks the banner a screen opens with,
// for the page to draw it whole: its drawing, the lines without words
// (class "drawing"), and its title bar, the first line with words after them
// (class "title").

const CLEAR = '\x1b[2J';
// eslint-disable-next-line no-control-regex
const ESCAPE = /\x1b\[[0-9;?]*[ -/]*[@-~]/g;

// Text without its escape sequences.
export const plain = (text) => text.replace(ESCAPE, '');

// What of a line is worth reading out: '' for a drawing or a rule.
export function readable(line) {
  const text = line.replace(/■+|-{2,}/g, ' ').replace(/\s+/g, ' ').trim();
  return /[\p{L}\p{N}]/u.test(text) ? text : '';
}

// A table line, '| a | b |', as its cells; null for any other line.
export function cells(line) {
  const m = /^\|(.*)\|\s*$/.exec(line);
  return m ? m[1].split('|').map((c) => c.trim()) : null;
}

const isRule = (line) => /^\+[-+]+\+\s*$/.test(line);

// What the screen shows since it was last cleared, as text without escape
// sequences or carriage returns: the program's output and the echo of what
// is typed. write(text) gives where the text begins, for erase(at, text) to
// take it back, if it is still there.
export function screenText() {
  let text = '';
  return {
    text: () => text,
    write(more) {
      const at = more.lastIndexOf(CLEAR);
      if (at >= 0) {
        text = '';
        more = more.slice(at + CLEAR.length);
      }
      const from = text.length;
      text += plain(more).replace(/\r/g, '');
      return from;
    },
    erase(at, what) {
      if (text.startsWith(what, at)) text = text.slice(0, at) + text.slice(at + what.length);
    },
  };
}

// into: the element. Returns { add(text), prompt() }: add takes what the
// terminal shows (the program's output and the lines it read); prompt() shows
// the line the program waits at, before it is ended. exact: every line as
// written (the view), and the line being written shown as it comes.
export function dialogue(into, { exact = false } = {}) {
  const doc = into.ownerDocument;
  let partial = '';   // the line being written, not ended yet
  let open = null;    // the paragraph already shown for it (a prompt)
  let table = null;   // the table whose rows are coming in
  let drawing = 0;    // the banner's drawing lines so far, -1 once the screen shows more

  function banner(p, text) {
    if (drawing < 0) return;
    if (!readable(text)) {
      p.className = 'drawing';
      drawing++;
      return;
    }
    if (drawing > 0) p.className = 'title';
    drawing = -1;
  }

  function paragraph(text) {
    const p = doc.createElement('p');
    p.textContent = text;
    into.append(p);
    return p;
  }

  function row(values) {
    if (!table) {
      table = doc.createElement('table');
      into.append(table);
    }
    if (!values) return;
    const tr = doc.createElement('tr');
    const head = table.rows.length === 0;
    for (const v of values) {
      const cell = doc.createElement(head ? 'th' : 'td');
      if (head) cell.scope = 'col';
      // In the view, a cell too wide for a narrow screen breaks before its unit.
      if (exact) cell.append(...v.split(/(?<=\d)(?=[a-z])/).flatMap((part, i) => (i ? [doc.createElement('wbr'), part] : [part])));
      else cell.textContent = v;
      tr.append(cell);
    }
    table.append(tr);
  }

  function line(text) {
    const values = cells(text);
    if (values || isRule(text)) {
      open?.remove();
      open = null;
      drawing = -1;
      if (values || exact) row(values);
      return;
    }
    table = null;
    const said = exact ? text : readable(text);
    let p = null;
    if (open && (said || exact)) (p = open).textContent = said;
    else if (open) open.remove();
    else if (said || exact) p = paragraph(said);
    if (exact) banner(p, text);
    open = null;
  }

  return {
    add(text) {
      const at = text.lastIndexOf(CLEAR);
      if (at >= 0) {
        into.replaceChildren();
        partial = '';
        open = null;
        table = null;
        drawing = 0;
        text = text.slice(at + CLEAR.length);
      }
      const parts = (partial + plain(text).replace(/\r/g, '')).split('\n');
      partial = parts.pop();
      for (const l of parts) line(l);
      if (exact && partial) (open ??= paragraph('')).textContent = partial;
      else if (exact) open = open?.remove() ?? null;
      else if (open) open.textContent = readable(partial) || open.textContent;
    },
    prompt() {
      const said = readable(partial);
      if (said && !open) open = paragraph(said);
    },
  };
}
