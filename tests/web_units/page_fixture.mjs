// A page for the units: the page whole, without a browser: index.html in
// happy-dom, the page's modules, and the program itself (the page's
// cupsize.wasm, CUPSIZE_WASM, by default the one build/web made), answered
// through the field as on a phone, or through a terminal (headless()).
// happy-dom lays nothing out, so the page shows its view unless the box is
// made wide; and it has no canvas, so the one the page measures text and
// paints the banner with is a stand-in, which keeps the lines painted on it.
// skip: why the program cannot be had, for a test's skip option. Where it
// must be had (CUPSIZE_REQUIRE, or a CUPSIZE_WASM named, as ctest names the
// build's), its lack is also one failing test, which names it.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { test } from 'node:test';
import { deflateSync } from 'node:zlib';
import { Terminal } from '@xterm/headless';
import { Window } from 'happy-dom';
import { drawer } from '../../web/src/terminal.js';

const wasm = process.env.CUPSIZE_WASM ?? new URL('../../build/web/cupsize.wasm', import.meta.url).pathname;
const html = readFileSync(new URL('../../web/index.html', import.meta.url), 'utf8');
export const skip = !existsSync(wasm) && `no program at ${wasm} (make web builds it)`;
if (skip && (process.env.CUPSIZE_REQUIRE || process.env.CUPSIZE_WASM)) test('the page\'s program is there', () => assert.fail(skip));
// Without the program, the page's is empty: the modules load, and only the
// tests skipped would run it.
globalThis.PROGRAM_BASE64 = deflateSync(skip ? Buffer.alloc(0) : readFileSync(wasm)).toString('base64');

// The program's three prompts, as it writes them.
export const prompts = readFileSync(new URL('../golden/prompts.txt', import.meta.url), 'utf8').replace(/\n$/, '').split('\n');

// The terminal term.js would give, drawn on xterm.js's headless terminal; its
// font px, its size fixed. type(data) is what xterm.js sends as keys.
export const headless = (px) => (box, screen) => {
  const term = new Terminal({ cols: 80, rows: 24, convertEol: true, allowProposedApi: true });
  const d = drawer(term, screen);
  d.update();
  let keys = null;
  return {
    ...d,
    term,
    textarea: box.appendChild(box.ownerDocument.createElement('textarea')),
    fitted: () => ({ px, resize: null }),
    cols: () => term.cols,
    onData: (f) => (keys = f),
    type: (data) => keys(data),
    focus() {
      this.textarea.focus();
    },
    reset() {
      term.reset();
      d.forget();
    },
  };
};

// A fresh page, its main.js run anew in it. wide: the box as wide as a
// desktop's; terminal: where given, term.js loads and gives that terminal;
// touch: where given, whether the pointer is coarse, a touch screen's, which
// page.pointer(coarse) changes as a tablet does when a mouse is plugged in.
let pages = 0;
// before(window): what a test sets in the page before main.js runs in it.
export async function open({ terminal, wide = !!terminal, touch, before } = {}) {
  const page = {};
  const window = new Window({
    url: 'http://localhost/',
    settings: { disableJavaScriptFileLoading: true, disableCSSFileLoading: true, handleDisabledFileLoadingAsSuccess: !!terminal },
  });
  if (touch !== undefined) {
    const coarse = Object.assign(new window.EventTarget(), { media: '(pointer: coarse)', matches: touch });
    const own = window.matchMedia.bind(window);
    window.matchMedia = (query) => (query === coarse.media ? coarse : own(query));
    page.pointer = (now) => {
      coarse.matches = now;
      coarse.dispatchEvent(new window.Event('change'));
    };
  }
  // A character 7 px wide at 12 px, as in a monospace font.
  window.HTMLCanvasElement.prototype.getContext = function (type) {
    if (type !== '2d') return null;
    const painted = (this.painted = []);
    return {
      font: '10px sans-serif',
      measureText(t) {
        return { width: (7 * parseFloat(this.font) * [...t].length) / 12 };
      },
      fillText: (t) => painted.push(t),
    };
  };
  const { document } = window;
  document.write(html);
  if (wide) Object.defineProperty(document.getElementById('terminal'), 'clientWidth', { value: 1000 });
  if (terminal) {
    window.cupsizeTerminal = { terminal: (...args) => (page.term = terminal(...args)) };
  }
  Object.assign(globalThis, {
    window,
    document,
    getComputedStyle: (e) => window.getComputedStyle(e),
    requestAnimationFrame: (f) => window.requestAnimationFrame(f),
    ResizeObserver: window.ResizeObserver,
    innerHeight: window.innerHeight,
    devicePixelRatio: 2,
  });
  before?.(window);
  await import(`../../web/src/main.js?${++pages}`);
  const el = (id) => document.getElementById(id);
  Object.assign(page, {
    window,
    document,
    field: el('field'),
    status: el('status'),
    output: () => window.cupsize.output,
    input: () => window.cupsize.input,
    view: () => [...document.querySelectorAll('#view > p, #view tr')].map((e) => e.textContent),
    spoken: () => [...document.querySelectorAll('#log > p')].map((e) => e.textContent),
    // Waits until the program has asked n times since it started, and waits.
    asked: (n) => until(() => page.output().split(/请输入|是否/).length > n && el('field-label').textContent === prompts[(n - 1) % 3]),
    // Answers with each text in turn, typed into the field and entered, once
    // the program asks again after each.
    async answer(...texts) {
      for (const text of texts) {
        const asks = page.output().split(/请输入|是否/).length - 1;
        page.type(text);
        page.enter();
        await page.asked(asks + 1);
      }
    },
    // Types text into the field, as an input method or a keyboard does.
    type(text) {
      page.field.value += text;
      page.field.dispatchEvent(new window.Event('input'));
    },
    enter: () => el('answer').dispatchEvent(new window.Event('submit', { cancelable: true })),
    key(key, more = {}) {
      const e = new window.KeyboardEvent('keydown', { key, ctrlKey: true, cancelable: true, ...more });
      page.field.dispatchEvent(e);
      page.field.dispatchEvent(new window.KeyboardEvent('keyup', { key, ctrlKey: true, ...more }));
      return e.defaultPrevented;
    },
    ended: () => until(() => page.status.dataset.exit),
  });
  await page.asked(1);
  return page;
}

export async function until(f, ms = 5000) {
  for (const end = Date.now() + ms; Date.now() < end;) {
    const got = f();
    if (got) return got;
    await new Promise((ok) => setTimeout(ok, 2));
  }
  throw new Error(`waited ${ms} ms for ${f}`);
}
