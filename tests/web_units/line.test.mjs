// The page's line discipline (web/src/line.js): what the program reads, and
// what is echoed and erased, for keys and for text that arrives whole.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { discipline, Interrupted } from '../../web/src/line.js';

const decoder = new TextDecoder();

// Feeds the data in turn, each part as the terminal gives it, while the
// program waits to read (or, ahead, before it reads at all); then reads (at
// most max bytes at a time) for as long as the program would get an answer
// at once: the texts read (decoded as a stream, so a character may span two
// reads), 'EOF' for an end of input and 'INT' for an interrupt; and the
// screen's calls in order.
async function session(data, { max = 4096, ahead = false } = {}) {
  const screen = [];
  const d = discipline({
    echo: (text) => screen.push(`echo ${JSON.stringify(text)}`),
    erase: (text) => screen.push(`erase ${JSON.stringify(text)}`),
  });
  const stream = new TextDecoder();
  const read = () => d.read(max).then((b) => (b.length ? stream.decode(b, { stream: true }) : 'EOF'),
    (e) => (e instanceof Interrupted ? 'INT' : e));
  let first = ahead ? null : read();
  for (const part of data) d.input(part);
  const reads = [];
  for (let k = 0; k < 10; k++) {
    const got = await Promise.race([first ?? read(), new Promise((ok) => setImmediate(() => ok(null)))]);
    first = null;
    if (got === null) break;  // the program would wait
    reads.push(got);
    if (got === 'INT') break;
  }
  return { reads, screen, typed: d.typed() };
}

const cases = [
  { name: 'a line', data: ['85\r'], reads: ['85\n'], screen: ['echo "85\\r\\n"'] },
  { name: 'Enter as a line feed', data: ['85\n'], reads: ['85\n'] },
  { name: 'Enter as a line feed, a key of its own', data: ['85', '\n'], reads: ['85\n'] },
  { name: 'a line a key at a time', data: ['8', '5', '\r'], reads: ['85\n'], screen: ['echo "8"', 'echo "5"', 'echo "\\r\\n"'] },
  { name: 'Backspace after Enter', data: ['85\r\x7f'], reads: ['85\n'], screen: ['echo "85\\r\\n"'] },
  { name: 'Backspace after Ctrl+D', data: ['85\x04\x7f'], reads: ['85'], screen: ['echo "85"'] },
  { name: 'Backspace after Ctrl+C', data: ['85\x03\x7f'], reads: ['INT'], screen: ['echo "85^C\\r\\n"'] },
  { name: 'Backspace over a narrow character', data: ['8', '5', '5', '\x7f', '\r'], reads: ['85\n'],
    screen: ['echo "8"', 'echo "5"', 'echo "5"', 'erase "5"', 'echo "\\r\\n"'] },
  { name: 'Backspace as Ctrl+H', data: ['85', '\b', '\r'], reads: ['8\n'] },
  { name: 'Backspace over a wide character', data: ['７５５', '\x7f', '\r'], reads: ['７５\n'],
    screen: ['echo "７５５"', 'erase "５"', 'echo "\\r\\n"'] },
  { name: 'Backspace over a Tab', data: ['8', '\t', '\x7f', '5', '\r'], reads: ['85\n'],
    screen: ['echo "8"', 'echo "\\t"', 'erase "\\t"', 'echo "5"', 'echo "\\r\\n"'] },
  { name: 'a Tab kept in the line', data: ['8\t5\r'], reads: ['8\t5\n'] },
  { name: 'spaces kept in the line', data: ['8 5', ' \r'], reads: ['8 5 \n'], screen: ['echo "8 5"', 'echo " \\r\\n"'] },
  { name: 'Backspace over a character of two UTF-16 units', data: ['8😀', '\x7f', '\r'], reads: ['8\n'],
    screen: ['echo "8😀"', 'erase "😀"', 'echo "\\r\\n"'] },
  { name: 'Backspace on an empty line', data: ['\x7f\x7f', '85\r'], reads: ['85\n'], screen: ['echo "85\\r\\n"'] },
  // Text that comes whole changes the screen once: what it takes back of
  // what is shown comes off in one piece, and what it types goes on in one.
  { name: 'typed and taken back at once', data: ['855\x7f\r'], reads: ['85\n'], screen: ['echo "85\\r\\n"'] },
  { name: 'what is shown taken back at once', data: ['85', '\x7f\x7f75\r'], reads: ['75\n'],
    screen: ['echo "85"', 'erase "85"', 'echo "75\\r\\n"'] },
  { name: 'taken back past what it typed', data: ['8', '5\x7f\x7f6'], reads: [], typed: '6',
    screen: ['echo "8"', 'erase "8"', 'echo "6"'] },
  { name: 'typed, then taken back to where the screen is', data: ['8', '5\x7f'], reads: [], typed: '8', screen: ['echo "8"'] },
  { name: 'Ctrl+D on an empty line', data: ['\x04'], reads: ['EOF'], screen: [] },
  { name: 'Ctrl+D on a non-empty line', data: ['85\x04'], reads: ['85'], screen: ['echo "85"'] },
  { name: 'Ctrl+D twice on a non-empty line', data: ['85\x04', '\x04'], reads: ['85', 'EOF'] },
  { name: 'Ctrl+D after a line', data: ['85\r\x04'], reads: ['85\n', 'EOF'] },
  { name: 'Ctrl+C', data: ['85\x03'], reads: ['INT'], screen: ['echo "85^C\\r\\n"'] },
  { name: 'Ctrl+C after Backspace', data: ['85', '\x7f\x03'], reads: ['INT'], screen: ['echo "85"', 'erase "5"', 'echo "^C\\r\\n"'] },
  // As a terminal flushes its input on an interrupt.
  { name: 'Ctrl+C drops what is typed ahead', data: ['85\r7\x03'], reads: ['85\n', 'INT'], screen: ['echo "85\\r\\n"', 'echo "^C\\r\\n"'] },
  { name: 'Ctrl+C drops a line typed ahead', data: ['85\r7\x03'], ahead: true, reads: ['INT'], screen: ['echo "^C\\r\\n"'] },
  { name: 'every read fails after Ctrl+C', data: ['\x03', '75\r'], reads: ['INT'] },
  { name: 'pasted lines with CR LF', data: ['90.5\r\n70.5\r\n'], reads: ['90.5\n', '70.5\n'] },
  { name: 'pasted lines with LF', data: ['90.5\n70.5\nn'], reads: ['90.5\n', '70.5\n'], typed: 'n' },
  { name: 'pasted lines with CR', data: ['90.5\r70.5\r'], reads: ['90.5\n', '70.5\n'] },
  { name: 'pasted lines with CR LF, then LF', data: ['85\r\n75\n'], reads: ['85\n', '75\n'] },
  { name: 'pasted lines with LF, then CR', data: ['85\n75\r'], reads: ['85\n', '75\n'] },
  { name: 'a pasted LF CR is two line ends', data: ['85\n\r75\r'], reads: ['85\n', '\n', '75\n'] },
  { name: 'a pasted empty line', data: ['\r\n\r\n'], reads: ['\n', '\n'] },
  // What is typed ahead of a prompt shows after it: each line as the program
  // reads it, the rest once it waits again.
  { name: 'lines typed ahead of the prompts', data: ['85\r75\r7'], reads: ['85\n', '75\n'], typed: '7',
    screen: ['echo "85\\r\\n"', 'echo "75\\r\\n"', 'echo "7"'] },
  { name: 'lines typed before the program reads', data: ['85\r', '75\r7', '\x7f6'], ahead: true, reads: ['85\n', '75\n'],
    typed: '6', screen: ['echo "85\\r\\n"', 'echo "75\\r\\n"', 'echo "6"'] },
  { name: 'Ctrl+D typed ahead', data: ['85\x04'], ahead: true, reads: ['85'], screen: ['echo "85"'] },
  { name: 'cursor keys', data: ['8', '\x1b[D', '\x1b[A', '5\r'], reads: ['85\n'] },
  // An escape sequence is left out wherever it stands, the text around it kept.
  { name: 'a paste that begins with an escape sequence', data: ['\x1b[200~85\r75\x1b[201~\r'], reads: ['85\n', '75\n'] },
  { name: 'escape sequences amid the text', data: ['8\x1b[A5\x1b[1;5C\x1bOB\r'], reads: ['85\n'], screen: ['echo "85\\r\\n"'] },
  { name: 'a string, Alt and a key, ESC alone', data: ['\x1b]0;t\x078\x1b]0;t\x1b\\\x1bx5\x1b', '\r'], reads: ['85\n'] },
  { name: 'an escape sequence cut short', data: ['85\x1b[1;', '\r'], reads: ['85\n'] },
  { name: 'a string cut short', data: ['85\x1b]0;t', '\r'], reads: ['85\n'] },
  { name: 'ESC, then a line end', data: ['85\x1b\r'], reads: ['85\n'] },
  { name: 'other control characters', data: ['8\x01\x02\x1a5\r'], reads: ['85\n'] },
  { name: 'a line as long as a read', data: ['123\r'], max: 4, reads: ['123\n'] },
  { name: 'a line longer than a read, shown once', data: ['123456\r'], max: 4, reads: ['1234', '56\n'],
    screen: ['echo "123456\\r\\n"'] },
  { name: 'a wide character split across reads', data: ['８５\r'], max: 4, reads: ['８', '５\n'] },
];

for (const c of cases) {
  test(c.name, async () => {
    const got = await session(c.data, c);
    assert.deepEqual(got.reads, c.reads, 'what the program reads');
    if (c.screen) assert.deepEqual(got.screen, c.screen, 'echo and erase');
    assert.equal(got.typed, c.typed ?? '', 'what is left typed');
  });
}

// A read that waits gets the line once Enter comes, the end of input once
// Ctrl+D comes on an empty line, and an interrupt once Ctrl+C comes.
test('a read waits for the line, the end of input or an interrupt', async () => {
  for (const [keys, got] of [[['8', '5', '\r'], '85\n'], [['\x04'], 'EOF'], [['8', '\x03'], 'INT']]) {
    const d = discipline({ echo: () => {}, erase: () => {} });
    const read = d.read(100).then((b) => (b.length ? decoder.decode(b) : 'EOF'), (e) => (e instanceof Interrupted ? 'INT' : e));
    await new Promise((ok) => setImmediate(ok));
    for (const key of keys) d.input(key);
    assert.equal(await read, got, JSON.stringify(keys));
  }
});
