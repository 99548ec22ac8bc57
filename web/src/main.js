// The page: cupsize.wasm, the very program that runs in a console, with its
// standard streams on the screen through the line discipline and a small
// WASI host (run.js). What the screen shows is held once (screen.js) and
// drawn three ways: the live region a screen reader reads (spoken.js); where
// the box holds the reference table's 59 columns at a readable size
// (desktops, tablets, phones held sideways), a terminal, xterm.js, loaded
// then from term.js (load.js, terminal.js); elsewhere the page's own text,
// the view (view.js), which needs no terminal, so that on a phone the first
// prompt waits for nothing (layout.js). Typing goes through the terminal or
// a text field (typing.js).
// Here the page is wired together: each module keeps what it owns, in the
// page it is made for, and is given the elements it uses and what it reads
// of the others, as functions; no module writes what another keeps.
// The program first: what is gzipped of it is not broken up by the code.
import { runner } from './run.js';
import { FONT } from './font.js';
import { screen as screenOf } from './screen.js';
import { spoken } from './spoken.js';
import { view } from './view.js';
import { layout } from './layout.js';
import { loader } from './load.js';
import { typing } from './typing.js';

const LIMIT = 16384;  // the characters kept of each stream
const el = (id) => document.getElementById(id);
const root = document.documentElement;
const scroller = el('scroller');
const terminalBox = el('terminal');
const viewBox = el('view');
const restart = el('restart');

// What is made further down is reached through a function, called only once
// all is made: the first fit and the first run, at the end, start it all.
// Each change of the screen drawn: said, in the view where it shows, and in
// the terminal where there is one.
const screen = screenOf(() => {
  speak();
  screens.changed();
  terminal.term()?.update();
}, LIMIT);
const speak = spoken(el('log'), screen);
const draw = view(viewBox, screen);
viewBox.style.fontFamily = FONT;

// The terminal, loaded where it is shown; typing.js takes its keys.
const terminal = loader(terminalBox, screen, { made: (t) => keys.attach(t), settled: () => keys.settled() });
// Where the keys go, and what the page makes of them.
const keys = typing({
  form: el('answer'),
  field: el('field'),
  label: el('field-label'),
  yesno: el('yesno'),
  leave: el('leave'),
  scroller,
  terminalBox,
  touch: window.matchMedia('(pointer: coarse)'),
}, { term: terminal.term, input: () => program.input(), mode: () => screens.mode() });
// Which screen shows the dialogue, and the page's size.
const screens = layout({
  root,
  header: document.querySelector('header'),
  scroller,
  terminalBox,
  viewBox,
}, { view: draw, term: terminal.term, load: terminal.load, choose: keys.choose });
// The program's runs, and how each ended.
const program = runner({
  root,
  statusLine: el('status'),
  restart,
  notice: el('notice'),
}, { screen, term: terminal.term, choose: keys.choose, asked: keys.asked, focus: keys.focus, ended: keys.ended });

// For whoever wants to look (the tests do): the last of what the program wrote
// and of what it read, at most limit characters of each, which screen shows
// the dialogue, the terminal's columns, and a promise that the screen has
// shown everything so far.
window.cupsize = {
  limit: LIMIT,
  get output() {
    return screen.output;
  },
  get input() {
    return screen.input;
  },
  view: screens.mode,
  cols: () => terminal.term()?.cols(),
  shown: async () => {
    await terminal.loading();
    await terminal.term()?.shown();
    await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
  },
};

restart.addEventListener('click', () => {
  terminal.term()?.reset();
  program.run();
});
// The first size before the first output, so that nothing needs reflowing.
screens.fitNow();
program.run();
