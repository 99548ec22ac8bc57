// The dialogue as a screen reader reads it: the same lines the terminal
// shows, as text in a live region (role="log"), one paragraph a line. The
// banner's drawing and the rule lines are left out, runs of ■ and of hyphens
// are dropped, and the reference table becomes a table of rows. A clearing
// of the screen clears the log too, so it holds one pass, as the screen does.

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

// into: the live region's element. Returns { add(text), prompt() }: add takes
// what the terminal shows (the program's output and the lines it read);
// prompt() shows the line the program waits at, before it is ended.
export function dialogue(into) {
  const doc = into.ownerDocument;
  let partial = '';   // the line being written, not ended yet
  let open = null;    // the paragraph already shown for it (a prompt)
  let table = null;   // the table whose rows are coming in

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
    const tr = doc.createElement('tr');
    const head = table.rows.length === 0;
    for (const v of values) {
      const cell = doc.createElement(head ? 'th' : 'td');
      if (head) cell.scope = 'col';
      cell.textContent = v;
      tr.append(cell);
    }
    table.append(tr);
  }

  function line(text) {
    if (isRule(text)) return;
    const values = cells(text);
    if (values) {
      row(values);
      return;
    }
    table = null;
    const said = readable(text);
    if (open) {
      if (said) open.textContent = said;
      else open.remove();
    } else if (said) {
      paragraph(said);
    }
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
        text = text.slice(at + CLEAR.length);
      }
      const parts = (partial + plain(text).replace(/\r/g, '')).split('\n');
      partial = parts.pop();
      for (const l of parts) line(l);
      if (open) open.textContent = readable(partial) || open.textContent;
    },
    prompt() {
      const said = readable(partial);
      if (said && !open) open = paragraph(said);
    },
  };
}
