// The page: cupsize.wasm, the very program that runs in a console, with its
// standard streams on the screen through the line discipline and a small
// WASI host (run.js). What the screen shows is held once (screen.js) and
// drawn three ways: the live region a screen reader reads (spoken.js); where
// the box holds the reference table's 59 columns at a readable size
// (desktops, tablets, phones held sideways), a terminal, xterm.js, loaded
// then from term.js (load.js, terminal.js); elsewhere the page's own text,
// the view (view.js), which needs no terminal, so that on a phone the first
// prompt waits for nothing (layout.js). Typing goes through the terminal or
// a text field (typing.js). Everything the page keeps is in page, here.
// The program first: what is gzipped of it is not broken up by the code.
import { listen as listenRun, run } from './run.js';
import { FONT } from './font.js';
import { screen } from './screen.js';
import { spoken } from './spoken.js';
import { view } from './view.js';
import { fitNow, listen as listenLayout, showView } from './layout.js';
import { listen as listenTyping } from './typing.js';

const el = (id) => document.getElementById(id);
const page = {
  root: document.documentElement,
  header: document.querySelector('header'),
  scroller: el('scroller'),
  terminalBox: el('terminal'),
  viewBox: el('view'),
  status: el('status'),
  restart: el('restart'),
  form: el('answer'),
  field: el('field'),
  label: el('field-label'),
  yesno: el('yesno'),
  notice: el('notice'),
  leave: el('leave'),
  touch: window.matchMedia('(pointer: coarse)'),
  mode: '',        // which screen shows the dialogue: 'text', 'terminal', or '' while that loads
  term: null,      // the terminal, once loaded
  loading: null,   // the promise of it
  narrowest: 0,    // the widest box where the terminal's font came out too small
  input: null,     // the line discipline of the program that runs
  prompt: '',      // the line the program waits at
  banner: {},      // the view's banner as it was sized: its picture, and for what
  fitting: false,  // whether a fit waits for the next frame
  framed: null,    // the frame the view waits for to be fitted, if one
  held: false,     // whether a key is down
  waiting: [],     // what waits for it to be released
};
// The view's text changes with the screen; it is fitted (its banner sized,
// its end brought in sight) at the next frame, once however many changes come
// before it, as fitting reads the layout, which each change lays out anew.
page.screen = screen(() => {
  page.speak();
  if (page.mode === 'text') {
    page.view();
    page.framed ??= requestAnimationFrame(() => {
      page.framed = null;
      showView(page);
    });
  }
  page.term?.update();
}, 16384);
page.speak = spoken(el('log'), page.screen);
page.view = view(page.viewBox, page.screen);
page.viewBox.style.fontFamily = FONT;

// For whoever wants to look (the tests do): the last of what the program wrote
// and of what it read, at most limit characters of each, which screen shows
// the dialogue, the terminal's columns, and a promise that the screen has
// shown everything so far.
window.cupsize = {
  limit: 16384,
  get output() {
    return page.screen.output;
  },
  get input() {
    return page.screen.input;
  },
  view: () => page.mode,
  cols: () => page.term?.cols(),
  shown: async () => {
    await page.loading;
    await page.term?.shown();
    await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
  },
};

listenLayout(page);
listenTyping(page);
listenRun(page);
page.restart.addEventListener('click', () => {
  page.term?.reset();
  run(page);
});
// The first size before the first output, so that nothing needs reflowing.
fitNow(page);
run(page);
