// Running the program: cupsize.wasm under the WASI host, its standard input
// the line discipline, its output the screen, until it ends; then its end in
// the status line, and the restart button.
import bytes from '../program.js';
import { instantiate } from './asyncify.js';
import { discipline, Interrupted } from './line.js';
import { wasi, Exit } from './wasi.js';

// Why the program cannot start here, in the box: a browser without what it
// needs, as the README names them (Chrome before 97 compiles no WebAssembly
// under the page's script policy).
const browsers = 'Chrome 或 Edge 97、Firefox 113、Safari 16.4 或更新的版本';
export function unstartable(e) {
  if (typeof DecompressionStream !== 'function') return `这个浏览器缺少 DecompressionStream，无法解压程序。请使用 ${browsers}。`;
  return `这个浏览器无法运行程序（${e.message}）。请使用 ${browsers}。`;
}

// What happened, in the user's words; the status itself is in data-exit.
export function ending(code, eof) {
  if (code === 0) return '程序已结束。';
  if (code === 130) return '程序已被 Ctrl+C 中断。';
  if (code === 1 && eof) return '输入已结束（Ctrl+D），程序已退出。';
  return '程序出错，已退出。';
}

// The exit status of a run that threw e: its own, 130 for Ctrl+C as a shell
// reports SIGINT, 134 for a trap, where the program aborted.
export const status = (e) => (e instanceof Exit ? e.code : e instanceof Interrupted ? 130 : 134);

// How long the program runs before the page takes its turn, in ms.
const TURN = 40;

// The runs of the program on a page, which keeps the line discipline of the
// one that runs and the key held down. The elements: the document's root,
// the status line, the restart button, the notice of a browser that cannot
// run it. screen: the screen (screen.js); term(), the terminal once loaded;
// of the keys (typing.js), choose(), asked(prompt), focus() and ended(). It
// gives run(), which runs the program anew, and input(), the line discipline
// while it runs, else null.
export function runner({ root, statusLine: line, restart, notice }, { screen, term, choose, asked, focus, ended }) {
  let input = null;  // the line discipline of the program that runs
  let held = false;  // whether a key is down
  const waiting = [];  // what waits for it to be released

  // The end of the program takes the focus to the restart button only once
  // the key that ended it (Enter, Ctrl+D, Ctrl+C) is released where it was
  // pressed: xterm.js takes a key pressed in it as held until it sees it
  // released, and meanwhile drops the text an input method inserts without a
  // key, which after a restart was the first answer. Any key's release will
  // do, as for xterm.js.
  function released(f) {
    if (held) waiting.push(f);
    else f();
  }
  const release = () => {
    held = false;
    // Not where another key went down since.
    setTimeout(() => held || waiting.splice(0).forEach((f) => f()));
  };
  const win = root.ownerDocument.defaultView;
  win.addEventListener('keydown', () => (held = true), true);
  win.addEventListener('keyup', release, true);
  win.addEventListener('blur', release);

  async function run() {
    line.textContent = '程序运行中';
    delete line.dataset.exit;
    restart.disabled = true;
    screen.start();
    const decoder = new TextDecoder();
    const reader = new TextDecoder();
    input = discipline({ echo: screen.echo, erase: screen.erase });
    choose();
    // Stryker disable next-line BooleanLiteral: the program exits 1 only at the end of input (this host fails no write), where eof is true either way
    let eof = false;  // whether it was given the end of input
    let program = null;
    let ran = performance.now();  // when the page last had a turn from the program
    const host = wasi({
      memory: () => program.exports.memory,
      read: async (max) => {
        screen.ask();
        asked(screen.asked);
        const got = await input.read(max);
        // The first answer is in: the heading and the hint, read by now, may
        // give the dialogue their room (layout.js).
        root.toggleAttribute('data-answered', true);
        // Lines typed ahead are read at once, and the program would run on
        // through them in one task: TURN ms after the page last had a turn
        // from it (or the run began), the page takes one (the keys, the next
        // frame) first. The time it waited for an answer counts too: a turn
        // after it costs a few ms, once.
        // Stryker disable next-line ArithmeticOperator,EqualityOperator,ConditionalExpression,BlockStatement: a turn more or less changes only how soon the page answers while the program runs on
        if (performance.now() - ran > TURN) {
          await new Promise((ok) => setTimeout(ok));
          ran = performance.now();
        }
        // Stryker disable next-line ConditionalExpression: the program exits 1 only at the end of input (this host fails no write), where eof is true either way
        eof ||= got.length === 0;
        // A read may end inside a character; the lines are whole characters,
        // so that none is left over at the end of input.
        screen.read(reader.decode(got, { stream: true }));
        return got;
      },
      write: (bytes) => screen.write(decoder.decode(bytes, { stream: true })),
    });
    try {
      program = await instantiate(await bytes, { wasi_snapshot_preview1: host });
    } catch (e) {
      console.error(e);
      input = null;
      choose();
      line.textContent = '程序无法启动';
      notice.textContent = unstartable(e);
      return;
    }
    notice.remove();
    let code = 0;
    try {
      focus();
      await program.start();
    } catch (e) {
      code = status(e);
      if (code === 134) console.error(e);
    }
    // The screen stays as it is; what it wrote is shown before the status.
    input = null;
    ended();
    await term()?.shown();
    released(() => {
      line.textContent = ending(code, eof);
      line.dataset.exit = String(code);
      restart.disabled = false;
      restart.focus();
    });
  }

  return { run, input: () => input };
}
