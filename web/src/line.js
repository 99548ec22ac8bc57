// A terminal's line discipline in cooked mode, for the page: keystrokes
// become lines of standard input. Typed text is echoed; Backspace takes back
// one character, however many bytes or cells it has; Enter ends the line;
// Ctrl+D sends what is typed, or on an empty line is the end of input; Ctrl+C
// interrupts. Text that arrives whole (an input method, a paste) is taken as
// if typed, and shown at once: the screen changes once for it, not once a
// character. What is typed ahead, while the program does not wait to read,
// shows once the program reads it, after the prompt it reads it at: a line
// when the program reads it, the rest of what is typed when it next waits.

export class Interrupted extends Error {}

const encoder = new TextEncoder();

// An escape sequence in what is typed: a control sequence (ESC [, as the
// cursor keys send), a string (ESC ] and the like, to BEL or ESC \), ESC O
// and the key after it (the cursor keys of an application's keypad), or ESC
// and a printable character (Alt and a key); cut short where the input ends.
// ESC alone is left out as any control character is.
// eslint-disable-next-line no-control-regex
const ESCAPES = /\x1b(?:\[[0-?]*[ -/]*[@-~]?|[\]P^_X][^\x07\x1b]*(?:\x07|\x1b\\)?|O[ -~]?|[ -~])/g;

// Typed or pasted text without its escape sequences.
export const unescaped = (text) => text.replace(ESCAPES, '');

// echo(text) shows text on the screen, typed characters or a line end;
// erase(text) takes the characters text, echoed last, off it again.
export function discipline({ echo, erase }) {
  let line = [];        // the characters typed on this line
  let shown = 0;        // how many of them the screen shows
  let taken = '';       // what Backspace took back of what the screen shows, still on it
  const queue = [];     // the lines for the program, each its bytes and the echo it has yet to show
  let waiting = null;   // the read that waits for input: { resolve, reject, max }
  let broken = false;   // Ctrl+C came: every read from now on fails

  // What is typed of this line and not yet shown, with more after it, as the
  // screen is to show it; what Backspace took back comes off the screen first.
  function unshown(more) {
    if (taken) erase(taken);
    taken = '';
    const text = line.slice(shown).join('') + more;
    shown = line.length;
    return text;
  }

  function serve() {
    if (!waiting) return;
    if (broken) {
      waiting.reject(new Interrupted());
      waiting = null;
      return;
    }
    if (queue.length === 0) {
      // The program waits at its prompt: what is typed shows after it.
      const text = unshown('');
      if (text) echo(text);
      return;
    }
    const { resolve, max } = waiting;
    waiting = null;
    const head = queue[0];
    if (head.echo) echo(head.echo);
    head.echo = '';
    if (head.bytes.length <= max) {
      queue.shift();
      resolve(head.bytes);
    } else {
      const part = head.bytes.subarray(0, max);
      head.bytes = head.bytes.subarray(max);
      resolve(part);
    }
  }

  // The characters typed on this line and not yet sent.
  function typed() {
    return line.join('');
  }

  // Sends the line with end echoed after it, and starts a new one.
  function send(text, end) {
    queue.push({ bytes: encoder.encode(text), echo: unshown(end) });
    line = [];
    shown = 0;
    serve();
  }

  function key(ch) {
    if (ch === '\r' || ch === '\n') {
      send(typed() + '\n', '\r\n');
    } else if (ch === '\x7f' || ch === '\b') {
      const last = line.pop();
      // A character the screen shows comes off it.
      if (line.length < shown) {
        taken = last + taken;
        shown = line.length;
      }
    } else if (ch === '\x04') {
      // What is typed is sent without a line end: nothing, on an empty line,
      // which the program reads as the end of input.
      send(typed(), '');
    } else if (ch === '\x03') {
      // What is typed at the prompt shows before it; what was typed ahead
      // of one is dropped unshown, as are the lines typed ahead.
      echo(waiting ? unshown('^C\r\n') : '^C\r\n');
      line = [];
      shown = 0;
      broken = true;
      serve();
    } else if (ch >= ' ' || ch === '\t') {
      line.push(ch);
    }
  }

  return {
    // Data from the terminal: keys, or text that came whole.
    input(data) {
      // Cursor and function keys arrive as escape sequences, and a paste may
      // hold some: each is left out wherever it stands, as a terminal in
      // cooked mode would not take it into the line either.
      // CR LF is one line end, as CR and LF alone are.
      let cr = false;
      for (const ch of unescaped(data)) {
        if (ch !== '\n' || !cr) key(ch);
        cr = ch === '\r';
      }
      serve();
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
