// A terminal's line discipline in cooked mode, for the page: keystrokes
// become lines of standard input. Typed text is echoed; Backspace takes back
// one character, however many bytes or cells it has; Enter ends the line;
// Ctrl+D sends what is typed, or on an empty line is the end of input; Ctrl+C
// interrupts. Text that arrives whole (an input method, a paste) is taken as
// if typed.

export class Interrupted extends Error {}

const encoder = new TextEncoder();

// echo(text) shows text on the screen, a typed character or a line end;
// erase(ch) takes the character ch echoed last off it again.
export function discipline({ echo, erase }) {
  let line = [];        // the characters typed on this line
  const queue = [];     // bytes ready for the program; none, for the end of input
  let waiting = null;   // the read that waits for input: { resolve, reject, max }
  let broken = false;   // Ctrl+C came: every read from now on fails

  function serve() {
    if (!waiting) return;
    if (broken) {
      waiting.reject(new Interrupted());
      waiting = null;
      return;
    }
    if (queue.length === 0) return;
    const { resolve, max } = waiting;
    waiting = null;
    const head = queue[0];
    if (head.length <= max) {
      queue.shift();
      resolve(head);
    } else {
      queue[0] = head.subarray(max);
      resolve(head.subarray(0, max));
    }
  }

  // The characters typed on this line and not yet sent.
  function typed() {
    return line.join('');
  }

  function send(text) {
    queue.push(encoder.encode(text));
    serve();
  }

  function key(ch) {
    if (ch === '\r' || ch === '\n') {
      echo('\r\n');
      send(typed() + '\n');
      line = [];
    } else if (ch === '\x7f' || ch === '\b') {
      const last = line.pop();
      if (last) erase(last);
    } else if (ch === '\x04') {
      // What is typed is sent without a line end: nothing, on an empty line,
      // which the program reads as the end of input.
      send(typed());
      line = [];
    } else if (ch === '\x03') {
      echo('^C\r\n');
      line = [];
      broken = true;
      serve();
    } else if (ch >= ' ' || ch === '\t') {
      echo(ch);
      line.push(ch);
    }
  }

  return {
    // Data from the terminal: keys, or text that came whole.
    input(data) {
      // Cursor and function keys arrive as escape sequences: a terminal in
      // cooked mode would not take them into the line either.
      if (data.startsWith('\x1b')) return;
      // CR LF is one line end, as CR and LF alone are.
      let cr = false;
      for (const ch of data) {
        if (ch !== '\n' || !cr) key(ch);
        cr = ch === '\r';
      }
    },
    typed,
    // What the program reads: a promise of at most max bytes, none at the end
    // of input; it fails once Ctrl+C has been typed.
    read(max) {
      return new Promise((resolve, reject) => {
        waiting = { resolve, reject, max };
        serve();
      });
    },
  };
}
