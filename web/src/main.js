// The page: cupsize.wasm, the very program that runs in a console, with its
// standard streams on the screen through the line discipline and a small
// WASI host. Where the box holds the reference table's 59 columns at a
// readable size (desktops, tablets, phones held sideways) the screen is a
// terminal, xterm.js, loaded then from term.js; elsewhere it is the page's
// own text (the view), which shows the same lines and needs no terminal, so
// that on a phone the first prompt waits for nothing.
import * as Asyncify from 'asyncify-wasm';
import program from '../program.js';
import { discipline, Interrupted } from './line.js';
import { dialogue, plain, screenText } from './log.js';
import { keys, pasted } from './field.js';
import { wasi, Exit } from './wasi.js';
import { DRAWING, FONT, READABLE } from './font.js';
import { sizeToFit, TABLE_COLS } from './size.js';

const root = document.documentElement;
const scroller = document.getElementById('scroller');
const terminalBox = document.getElementById('terminal');
const viewBox = document.getElementById('view');
const status = document.getElementById('status');
const restart = document.getElementById('restart');
const form = document.getElementById('answer');
const field = document.getElementById('field');
const label = document.getElementById('field-label');
const yesno = document.getElementById('yesno');
const notice = document.getElementById('notice');
const spoken = dialogue(document.getElementById('log'));
const shown = screenText();
const view = dialogue(viewBox, { exact: true });
viewBox.style.fontFamily = FONT;

let mode = '';      // which screen shows the dialogue: 'text', 'terminal', or '' while that loads
let term = null;    // the terminal, once loaded
let loading = null; // the promise of it
let input = null;   // the line discipline of the program that runs

// Everything shown goes to the text of the screen, and to the screens; a
// typed character also knows where it is in each, to be taken back.
function write(text) {
  const at = shown.write(text);
  if (mode === 'text') {
    view.add(text);
    fitBanner();
    viewBox.scrollTop = viewBox.scrollHeight;
  }
  return at;
}
function echo(text) {
  return { text, at: write(text), cell: term?.echo(text) };
}
function erase(typed) {
  shown.erase(typed.at, typed.text);
  if (mode === 'text') redraw();
  if (typed.cell) term.erase(typed.cell);
}
function redraw() {
  view.add(`\x1b[2J${shown.text()}`);
  fitBanner();
  viewBox.scrollTop = viewBox.scrollHeight;
}

// The banner whole in the view, however narrow: its drawing and its title bar
// each at the largest size at which its widest line fits the width, but no
// larger than the rest of the view, and no smaller than DRAWING px for the
// drawing, READABLE px for the title bar, which has words. The spaces that
// end a line hang past its end, and are left out of its width.
let banner = '';  // what the sizes were chosen for
function fitBanner() {
  const style = getComputedStyle(viewBox);
  const room = viewBox.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const full = parseFloat(style.fontSize);
  const lines = (kind) => [...viewBox.getElementsByClassName(kind)].map((p) => p.textContent.trimEnd());
  const drawing = lines('drawing');
  const title = lines('title');
  const now = JSON.stringify([room, full, drawing, title]);
  if (now === banner) return;
  banner = now;
  const widest = (texts) => (px) => {
    pen.font = `${px}px ${FONT}`;
    return Math.max(0, ...texts.map((t) => pen.measureText(t).width));
  };
  viewBox.style.setProperty('--drawing', `${sizeToFit(widest(drawing), room, full, DRAWING)}px`);
  viewBox.style.setProperty('--title', `${sizeToFit(widest(title), room, full, READABLE)}px`);
}

// For whoever wants to look (the tests do): the last of what the program wrote
// and of what it read, at most limit characters of each, which screen shows
// the dialogue, the terminal's columns, and a promise that the screen has
// shown everything so far.
const limit = 16384;
const keep = (text, more) => (text + more).slice(-limit);
window.cupsize = {
  limit,
  output: '',
  input: '',
  view: () => mode,
  cols: () => term?.cols(),
  shown: async () => {
    await loading;
    await term?.shown();
    await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
  },
};

// Shows the view ('text') or the terminal; the keys stay where they went, in
// the field or the terminal as the new screen takes them.
function use(next) {
  if (mode === next) return;
  const focused = document.activeElement;  // before what hides it loses it
  mode = next;
  document.body.dataset.view = next;
  if (next === 'text') redraw();
  choose(focused);
}

// The terminal, from term.js; where it cannot be had (offline before it was
// kept), the view stays. A failed load is tried twice more: Firefox's worker,
// on a busy machine, now and then fails a request it has the answer to.
function fetchTerm() {
  return new Promise((ok, fail) => {
    const s = document.createElement('script');
    s.src = 'term.js';
    s.onload = ok;
    s.onerror = () => {
      s.remove();
      fail(new Error('term.js did not load'));
    };
    document.head.append(s);
  });
}
function load() {
  loading ??= fetchTerm().catch(fetchTerm).catch(fetchTerm).then(
    () => {
      const start = () => {
        term = window.cupsizeTerminal.terminal(terminalBox);
        term.show(shown.text());
        term.onData((data) => input && input.input(data));
        term.textarea.addEventListener('focus', () => usesField() && input && field.focus());
        if (prompt) term.textarea.setAttribute('aria-label', prompt);
      };
      // What is typed so far is typed again, where the terminal echoes it too.
      if (input) input.redraw(start);
      else start();
      fitNow();
      if (!usesField() && input && !document.activeElement?.closest('button, input')) term.focus();
    },
    (e) => {
      console.warn(e.message);
      narrowest = Infinity;
      use('text');
    },
  );
}

// Whether the box holds the table's columns at a readable size: as the page
// measures the terminal's font before the terminal is there, and once it is,
// as it fits (narrowest: the widest box where it did not).
const pen = document.createElement('canvas').getContext('2d');
pen.font = `${READABLE}px ${FONT}`;
const table = pen.measureText('W'.repeat(TABLE_COLS + 2)).width;  // and the scroll bar
let narrowest = 0;
function wide() {
  const width = terminalBox.clientWidth || viewBox.clientWidth;
  return width > narrowest && table <= width;
}

// The size of the page, as tall as what is visible of it, and of the screen:
// the font that fits, then as many columns and rows as its box holds. A
// change of columns reflows the screen, so what is typed of the line is taken
// off first and typed again after.
function fitNow() {
  const visible = window.visualViewport ? visualViewport.height * visualViewport.scale : innerHeight;
  root.style.setProperty('--app-height', `${Math.floor(visible)}px`);
  // Where a keyboard pushed the visible part down, not where a zoom moved it.
  const top = window.visualViewport && Math.abs(visualViewport.scale - 1) < 0.01 ? visualViewport.offsetTop : 0;
  root.style.setProperty('--app-top', `${Math.floor(top)}px`);
  if (!wide()) {
    use('text');
    fitBanner();
    viewBox.scrollTop = viewBox.scrollHeight;
    return;
  }
  if (!term) {
    load();
    return;
  }
  use('terminal');
  // The rows count as if no keyboard covered the page, so that opening one
  // changes the rows, not the font.
  const { px, resize, reflows } = term.fitted(Math.max(0, Math.floor(innerHeight - visible)));
  if (px < READABLE) {
    narrowest = terminalBox.clientWidth;
    use('text');
  } else if (resize && input && reflows) {
    input.redraw(resize);
  } else if (resize) {
    resize();
  }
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
new ResizeObserver(refit).observe(scroller);
window.addEventListener('resize', refit);
window.visualViewport?.addEventListener('resize', refit);
window.visualViewport?.addEventListener('scroll', refit);

// Typing: into a real text field below the screen on a touch screen, or
// where the screen is the view; its keyboard, composition, autocorrection and
// paste are the browser's own. With a mouse and keyboard, into the terminal
// itself, as in a console.
const touch = window.matchMedia('(pointer: coarse)');
let echoed = '';  // what of the field's text the screen shows
const usesField = () => touch.matches || mode === 'text';

function choose(focused = document.activeElement) {
  const on = usesField();
  document.body.dataset.typing = on ? 'field' : 'terminal';
  if (term) {
    term.textarea.setAttribute('inputmode', on ? 'none' : 'text');
    term.textarea.tabIndex = on ? -1 : 0;
  }
  form.hidden = !on || !input;
  field.value = echoed = on && input ? input.typed() : '';
  if (input && focused === term?.textarea && on) field.focus();
  else if (input && focused === field && !on) term?.focus();
}
touch.addEventListener('change', () => choose());

// A tap on the screen types into the field where it is shown, and into the
// terminal otherwise.
scroller.addEventListener('click', () => (usesField() ? field.focus() : term?.focus()));

// The field's text, as the line discipline takes it: what changed since the
// last time is taken back and typed again, by characters.
function sync() {
  // eslint-disable-next-line no-control-regex
  const value = field.value.replace(/[\x00-\x08\x0a-\x1f\x7f]/g, '');
  if (value !== field.value) field.value = value;
  if (!input) return;
  input.input(keys(echoed, value));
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
  const got = pasted(field.value, field.selectionStart, field.selectionEnd, e.clipboardData?.getData('text/plain') ?? '');
  if (!got) return;
  e.preventDefault();
  for (const l of got.lines) {
    field.value = l;
    send('\r');
  }
  field.value = got.rest;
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
  term?.textarea.setAttribute('aria-label', text);
  field.inputMode = question ? 'text' : 'decimal';
  field.enterKeyHint = question ? 'done' : 'next';
  yesno.hidden = !question;
}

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
  let eof = false;    // whether it was given the end of input
  let instance = null;
  const host = wasi({
    memory: () => instance.exports.memory,
    read: async (max) => {
      if (fresh) asked(line);
      fresh = false;
      spoken.prompt();
      const got = await input.read(max);
      eof ||= got.length === 0;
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
      write(text);
      term?.show(text);
    },
  });
  try {
    ({ instance } = await Asyncify.instantiate(await program, { wasi_snapshot_preview1: host }));
  } catch (e) {
    console.error(e);
    input = null;
    choose();
    status.textContent = '程序无法启动';
    notice.textContent = unstartable(e);
    return;
  }
  notice.remove();
  let code;
  try {
    if (usesField()) field.focus();
    else term?.focus();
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
  const end = () =>
    released(() => {
      status.textContent = ending(code, eof);
      status.dataset.exit = String(code);
      restart.disabled = false;
      restart.focus();
    });
  if (term) {
    term.show(() => {
      end();
      return '';
    });
  } else {
    end();
  }
}

// Why the program cannot start here, in the box: a browser without what it
// needs, as the README names them (Chrome before 97 compiles no WebAssembly
// under the page's script policy).
const browsers = 'Chrome 或 Edge 97、Firefox 113、Safari 16.4 或更新的版本';
function unstartable(e) {
  if (typeof DecompressionStream !== 'function') return `这个浏览器缺少 DecompressionStream，无法解压程序。请使用 ${browsers}。`;
  return `这个浏览器无法运行程序（${e.message}）。请使用 ${browsers}。`;
}

// What happened, in the user's words; the status itself is in data-exit.
function ending(code, eof) {
  if (code === 0) return '程序已结束。';
  if (code === 130) return '程序已被 Ctrl+C 中断。';
  if (code === 1 && eof) return '输入已结束（Ctrl+D），程序已退出。';
  return '程序出错，已退出。';
}

// The end of the program takes the focus to the restart button only once the
// key that ended it (Enter, Ctrl+D, Ctrl+C) is released where it was pressed:
// xterm.js takes a key pressed in it as held until it sees it released, and
// meanwhile drops the text an input method inserts without a key, which after
// a restart was the first answer. Any key's release will do, as for xterm.js.
let held = false;
const waiting = [];
function release() {
  held = false;
  setTimeout(() => waiting.splice(0).forEach((f) => f()));
}
window.addEventListener('keydown', () => (held = true), true);
window.addEventListener('keyup', release, true);
window.addEventListener('blur', release);
const released = (f) => (held ? waiting.push(f) : f());

// The button is enabled only once the program has ended.
restart.addEventListener('click', () => {
  term?.reset();
  run();
});

// The first size before the first output, so that nothing needs reflowing.
fitNow();
run();
