// The page: cupsize.wasm in a terminal. The program is the very one that runs
// in a console; here its standard streams are the terminal below, through the
// line discipline, and a small WASI host.
import { Terminal } from '@xterm/xterm';
import '@xterm/xterm/css/xterm.css';
import * as Asyncify from 'asyncify-wasm';
import program from 'cupsize.wasm';
import { discipline, Interrupted } from './line.js';
import { wasi, Exit } from './wasi.js';

const term = new Terminal({
  cols: 80,
  rows: 40,
  convertEol: true,
  cursorBlink: true,
  fontSize: 15,
  // Latin monospace fonts first, which draw the banner's ■ in one cell; the
  // Chinese text falls back to a CJK font, two cells a character.
  fontFamily:
    "'DejaVu Sans Mono', Menlo, Consolas, 'Liberation Mono', 'Noto Sans Mono CJK SC', " +
    "'Source Han Mono SC', 'Sarasa Mono SC', 'Microsoft YaHei Mono', 'PingFang SC', " +
    "'Noto Sans CJK SC', monospace",
});
const screen = document.getElementById('terminal');
const status = document.getElementById('status');
const restart = document.getElementById('restart');
term.open(screen);
// A tap on the terminal focuses its text field, which opens a phone's keyboard.
screen.addEventListener('click', () => term.focus());

// Everything goes to the terminal through one queue, each write once the one
// before has been shown: the program's output, the echo, and the erasing,
// whose width is read off the cursor as the echo was shown.
let queue = Promise.resolve();
function show(data) {
  queue = queue.then(() => new Promise((ok) => term.write(typeof data === 'function' ? data() : data, ok)));
}

// For whoever wants to look (the tests do): everything the program wrote in
// this run, and a promise that the terminal has shown all of it.
window.cupsize = {
  output: '',
  shown: () => queue.then(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)))),
};

// Echo of a typed character, which knows its width in cells once shown.
function echo(text) {
  const typed = { text, width: 1 };
  let before = 0;
  show(() => {
    before = term.buffer.active.cursorX;
    return text;
  });
  show(() => {
    const after = term.buffer.active.cursorX;
    if (text >= ' ') typed.width = after >= before ? after - before : term.cols - before + after;
    return '';
  });
  return typed;
}

function erase(typed) {
  show(() => {
    const w = typed.width;
    return '\b'.repeat(w) + ' '.repeat(w) + '\b'.repeat(w);
  });
}

let input = null;
term.onData((data) => input && input.input(data));

async function run() {
  status.textContent = '程序运行中';
  delete status.dataset.exit;
  restart.disabled = true;
  window.cupsize.output = '';
  const decoder = new TextDecoder();
  input = discipline({ echo, erase });
  let instance = null;
  const host = wasi({
    memory: () => instance.exports.memory,
    read: (max) => input.read(max),
    write: (bytes) => {
      window.cupsize.output += decoder.decode(bytes, { stream: true });
      show(bytes);
    },
  });
  let code;
  try {
    ({ instance } = await Asyncify.instantiate(program, { wasi_snapshot_preview1: host }));
    term.focus();
    await instance.exports._start();
    code = 0;
  } catch (e) {
    if (e instanceof Exit) code = e.code;
    else if (e instanceof Interrupted) code = 130;  // as a shell reports SIGINT
    else {
      code = 134;  // a trap: the program aborted
      console.error(e);
    }
  }
  // The screen stays as it is; what it wrote is shown before the status.
  input = null;
  show(() => {
    status.textContent = `程序已结束，退出状态为 ${code}`;
    status.dataset.exit = String(code);
    restart.disabled = false;
    restart.focus();
    return '';
  });
}

// The button is enabled only once the program has ended.
restart.addEventListener('click', () => {
  term.reset();
  run();
});

run();
