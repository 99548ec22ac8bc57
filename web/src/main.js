// The page: cupsize.wasm in a terminal. The program is the very one that runs
// in a console; here its standard streams are the terminal below, through the
// line discipline, and a small WASI host.
import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';
import '@xterm/xterm/css/xterm.css';
import * as Asyncify from 'asyncify-wasm';
import program from 'cupsize.wasm';
import { discipline, Interrupted } from './line.js';
import { dialogue, plain } from './log.js';
import { wasi, Exit } from './wasi.js';
import { fontFor } from './size.js';

const term = new Terminal({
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
const fit = new FitAddon();
term.loadAddon(fit);
const root = document.documentElement;
const screen = document.getElementById('terminal');
const status = document.getElementById('status');
const restart = document.getElementById('restart');
const form = document.getElementById('answer');
const field = document.getElementById('field');
const label = document.getElementById('field-label');
const yesno = document.getElementById('yesno');
const spoken = dialogue(document.getElementById('log'));
term.open(screen);

// Everything goes to the terminal through one queue, each write once the one
// before has been shown: the program's output, the echo, the erasing and the
// resizing, which read the cursor as the writes before them left it.
let queue = Promise.resolve();
function show(data) {
  queue = queue.then(() => new Promise((ok) => term.write(typeof data === 'function' ? data() : data, ok)));
}

// For whoever wants to look (the tests do): the last of what the program wrote
// and of what it read, at most limit characters of each, the terminal's
// columns, and a promise that the terminal has shown everything so far.
const limit = 16384;
const keep = (text, more) => (text + more).slice(-limit);
window.cupsize = {
  limit,
  output: '',
  input: '',
  cols: () => term.cols,
  shown: () => queue.then(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)))),
};

// Where the cursor is, counted from the top of the whole buffer.
function cursor() {
  const b = term.buffer.active;
  return { x: b.cursorX, y: b.baseY + b.cursorY };
}

// Echo of a typed character, which knows the cells it took once shown: one,
// two for a wide character, up to the next tab stop for a Tab, and the cell
// left empty at the end of a row when a wide one wraps.
function echo(text) {
  const typed = { text, from: null, to: null };
  show(() => {
    typed.from = cursor();
    return text;
  });
  show(() => {
    typed.to = cursor();
    return '';
  });
  return typed;
}

// Blanks the cells a typed character took, and leaves the cursor where the
// character began.
function erase(typed) {
  show(() => {
    const { to } = typed;
    // A cursor past the last column writes at the start of the next row.
    const from = typed.from.x < term.cols ? typed.from : { x: 0, y: typed.from.y + 1 };
    const row = from.y - term.buffer.active.baseY;
    if (row < 0) return '';  // scrolled out of the screen's reach
    const back = `\x1b[${row + 1};${from.x + 1}H`;
    return back + ' '.repeat(Math.max(0, (to.y - from.y) * term.cols + to.x - from.x)) + back;
  });
}

// The size of the terminal: the font that fits, then as many columns and rows
// as its box holds. A change of columns reflows the screen, so what is typed
// of the line is taken off first and typed again after.
let input = null;
let measured = '';  // the box the font was chosen for
function fitNow() {
  const visible = window.visualViewport ? visualViewport.height * visualViewport.scale : innerHeight;
  root.style.setProperty('--app-height', `${Math.floor(visible)}px`);
  // Where a keyboard pushed the visible part down, not where a zoom moved it.
  const top = window.visualViewport && Math.abs(visualViewport.scale - 1) < 0.01 ? visualViewport.offsetTop : 0;
  root.style.setProperty('--app-top', `${Math.floor(top)}px`);
  // The rows count as if no keyboard covered the page, so that opening one
  // changes the rows, not the font.
  const hidden = Math.max(0, Math.floor(innerHeight - visible));
  const box = `${screen.clientWidth}x${screen.clientHeight + hidden}`;
  if (box !== measured) {
    measured = box;
    term.options.fontSize = fontFor((px) => {
      if (term.options.fontSize !== px) term.options.fontSize = px;
      const d = fit.proposeDimensions();
      // The cell's height, as the fit itself reads it.
      const cell = term._core._renderService.dimensions.css.cell.height;
      return d && cell ? { cols: d.cols, rows: Math.floor((screen.clientHeight + hidden) / cell) } : null;
    });
  }
  const d = fit.proposeDimensions();
  if (!d || (d.cols === term.cols && d.rows === term.rows)) return;
  const resize = () =>
    show(() => {
      term.resize(d.cols, d.rows);
      return '';
    });
  if (input && d.cols !== term.cols) input.redraw(resize);
  else resize();
}
let fitting = false;
function refit() {
  if (fitting) return;
  fitting = true;
  requestAnimationFrame(() => {
    fitting = false;
    fitNow();
  });
}
new ResizeObserver(refit).observe(screen);
window.addEventListener('resize', refit);
window.visualViewport?.addEventListener('resize', refit);
window.visualViewport?.addEventListener('scroll', refit);
// The first size before the first output, so that nothing needs reflowing.
fitNow();

// Typing: on a touch screen into a real text field below the terminal, whose
// keyboard, composition, autocorrection and paste are the browser's own; with
// a mouse and keyboard into the terminal itself, as in a console.
const touch = window.matchMedia('(pointer: coarse)');
let echoed = '';  // what of the field's text the terminal shows
const usesField = () => touch.matches;

function choose() {
  const on = usesField();
  document.body.dataset.typing = on ? 'field' : 'terminal';
  term.textarea.setAttribute('inputmode', on ? 'none' : 'text');
  term.textarea.tabIndex = on ? -1 : 0;
  form.hidden = !on || !input;
  field.value = echoed = on && input ? input.typed() : '';
}
touch.addEventListener('change', choose);

// A tap on the terminal types into the field on a touch screen, and into the
// terminal otherwise.
screen.addEventListener('click', () => (usesField() ? field.focus() : term.focus()));
term.textarea.addEventListener('focus', () => usesField() && input && field.focus());

// The field's text, as the line discipline takes it: what changed since the
// last time is taken back and typed again, by characters.
function sync() {
  // eslint-disable-next-line no-control-regex
  const value = field.value.replace(/[\x00-\x08\x0a-\x1f\x7f]/g, '');
  if (value !== field.value) field.value = value;
  if (!input) return;
  const was = [...echoed];
  const now = [...value];
  let same = 0;
  while (same < was.length && same < now.length && was[same] === now[same]) same++;
  input.input('\x7f'.repeat(was.length - same) + now.slice(same).join(''));
  echoed = value;
}

// Sends the line with the key given (Enter, Ctrl+D, Ctrl+C); the field starts
// empty again.
function send(key) {
  sync();
  field.value = echoed = '';
  input?.input(key);
}

field.addEventListener('input', sync);
form.addEventListener('submit', (e) => {
  e.preventDefault();
  send('\r');
});
for (const b of yesno.querySelectorAll('[data-line]')) {
  b.addEventListener('click', () => {
    field.value = b.dataset.line;
    send('\r');
    field.focus();
  });
}
field.addEventListener('keydown', (e) => {
  if (e.isComposing || !e.ctrlKey || e.altKey || e.metaKey) return;
  const k = e.key.toLowerCase();
  if (k === 'd' || (k === 'c' && field.selectionStart === field.selectionEnd)) {
    e.preventDefault();
    send(k === 'd' ? '\x04' : '\x03');
  }
});
// Text with line ends: each line is sent as if typed and ended with Enter.
field.addEventListener('paste', (e) => {
  const text = e.clipboardData?.getData('text/plain') ?? '';
  if (!/[\r\n]/.test(text)) return;
  e.preventDefault();
  const v = field.value;
  const lines = (v.slice(0, field.selectionStart) + text + v.slice(field.selectionEnd)).split(/\r\n|\r|\n/);
  const last = lines.pop();
  for (const l of lines) {
    field.value = l;
    send('\r');
  }
  field.value = last;
  sync();
});

// The prompt the program waits at labels the field and the terminal's own
// text field, and decides the keyboard: a number pad for a girth, letters
// and the two answers as buttons for a question of yes or no.
let prompt = '';
function asked(text) {
  if (!text || text === prompt) return;
  prompt = text;
  const question = /\(y\/n\)\s*$/.test(text);
  label.textContent = text;
  term.textarea.setAttribute('aria-label', text);
  field.inputMode = question ? 'text' : 'decimal';
  field.enterKeyHint = question ? 'done' : 'next';
  yesno.hidden = !question;
}

term.onData((data) => input && input.input(data));

async function run() {
  status.textContent = '程序运行中';
  delete status.dataset.exit;
  restart.disabled = true;
  window.cupsize.output = window.cupsize.input = '';
  const decoder = new TextDecoder();
  const reader = new TextDecoder();
  input = discipline({ echo, erase });
  choose();
  let line = '';      // what the program has written of the line it is on
  let fresh = false;  // whether it has written since it last read
  let instance = null;
  const host = wasi({
    memory: () => instance.exports.memory,
    read: async (max) => {
      if (fresh) asked(line);
      fresh = false;
      spoken.prompt();
      const got = await input.read(max);
      const text = reader.decode(got, { stream: got.length > 0 });
      window.cupsize.input = keep(window.cupsize.input, text);
      spoken.add(text);
      if (text.includes('\n')) line = '';
      return got;
    },
    write: (bytes) => {
      const text = decoder.decode(bytes, { stream: true });
      window.cupsize.output = keep(window.cupsize.output, text);
      spoken.add(text);
      const end = text.lastIndexOf('\n');
      line = end < 0 ? line + plain(text) : plain(text.slice(end + 1));
      fresh = true;
      show(bytes);
    },
  });
  let code;
  try {
    ({ instance } = await Asyncify.instantiate(program, { wasi_snapshot_preview1: host }));
    if (usesField()) field.focus();
    else term.focus();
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
  prompt = '';
  choose();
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
