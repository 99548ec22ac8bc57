// Which screen the page shows, at which widths; the page's size from the
// visual viewport; the view's banner at the size that keeps it whole; term.js
// loaded, or tried three times (web/src/layout.js, load.js), through the
// whole page (page_fixture.mjs). happy-dom lays nothing out: the boxes are as
// wide as a test says, and the canvas measures a character 7/12 of its font.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { FONT } from '../../web/src/font.js';
import { headless, open, prompts, skip, until } from './page_fixture.mjs';

// The boxes' widths, the visual viewport (none where not given), the height
// of the window, term.js failing its first fails loads (and each load held
// until hold, where given), as a test sets them and changes them: w.before
// sets them in the page. w.make() is a terminal whose font comes out at
// w.px, and which keeps the height each fit was told the keyboard covers.
function world({ terminal = 1000, view = 0, viewport, height = 768, px = 15, fails = 0, hold } = {}) {
  const w = { terminal, view, px, fails, hold, tries: 0, fits: [], resized: 0, observers: [] };
  w.before = (window) => {
    const { document } = window;
    for (const id of ['terminal', 'view']) {
      Object.defineProperty(document.getElementById(id), 'clientWidth', { get: () => w[id], configurable: true });
    }
    document.getElementById('view').style.cssText = 'padding: 0 4px 0 10px; font-size: 15px';
    if (viewport) {
      w.viewport = Object.assign(new window.EventTarget(), viewport);
      Object.defineProperty(window, 'visualViewport', { value: w.viewport });
    }
    globalThis.innerHeight = height;
    globalThis.ResizeObserver = class {
      constructor(f) {
        w.observers.push({ f, boxes: [] });
      }

      observe(box) {
        w.observers.at(-1).boxes.push(box);
      }
    };
    const append = document.head.append.bind(document.head);
    document.head.append = (s) => {
      if (!s.src?.endsWith('term.js')) return append(s);
      const tries = ++w.tries;
      const go = () => {
        window.happyDOM.settings.handleDisabledFileLoadingAsSuccess = tries > w.fails;
        append(s);
      };
      return w.hold ? w.hold.then(go) : go();
    };
  };
  w.make = (box, screen) => Object.assign(headless(0)(box, screen), {
    fitted: (covered) => {
      w.fits.push(covered);
      return { px: w.px, resize: () => w.resized++ };
    },
  });
  return w;
}

// Opens the page in w, term.js there to load; the screen settled.
async function opened(w) {
  const page = await open({ terminal: w.make, wide: false, before: w.before });
  await settled(page);
  return page;
}
const settled = async (page) => {
  await until(() => page.window.cupsize.view());
  await page.window.cupsize.shown();
};
const resize = (page) => {
  page.window.dispatchEvent(new page.window.Event('resize'));
  return settled(page);
};

test('the terminal where its box holds the table at 12 px and its font comes out readable', { skip }, async () => {
  const cases = [
    { name: 'a box just the table wide', terminal: 427, screen: 'terminal' },
    { name: 'a pixel narrower', terminal: 426, screen: 'text' },
    { name: 'the terminal\'s box hidden: the view\'s width', terminal: 0, view: 500, screen: 'terminal' },
    { name: 'its font at 12 px', px: 12, screen: 'terminal' },
    { name: 'its font at 11.5 px', px: 11.5, screen: 'text' },
  ];
  for (const c of cases) {
    const w = world(c);
    const page = await opened(w);
    assert.equal(page.window.cupsize.view(), c.screen, c.name);
    assert.equal(page.document.body.dataset.view, c.screen, c.name);
    if (c.screen === 'terminal') {
      assert.deepEqual([w.resized, page.view()], [1, []], `${c.name}: sized, and no view drawn behind it`);
      assert.equal(page.document.activeElement, page.term.textarea, `${c.name}: the keys in the terminal`);
    } else {
      assert.equal(w.resized, 0, c.name);
      assert.equal(page.view().at(-1), prompts[0], c.name);
    }
    assert.equal(w.tries, c.terminal === 426 ? 0 : 1, `${c.name}: where the view shows at once, no term.js`);
  }
  const { wide } = await import('../../web/src/layout.js');
  const widths = [[427, 0, true], [426, 0, false], [601, 600, true], [600, 600, false], [5000, Infinity, false]];
  for (const [width, narrowest, is] of widths) assert.equal(wide(width, narrowest), is, `${width} past ${narrowest}`);
});

// Once the terminal's font came out too small in a box, the view stays at
// that width and narrower, and the terminal is tried again only wider; the
// keys go where the screen now takes them.
test('the widest box where the terminal\'s font came out too small', { skip }, async () => {
  const w = world();
  const page = await opened(w);
  const { document } = page;
  assert.equal(document.activeElement, page.term.textarea);
  w.px = 11.5;
  await resize(page);
  assert.equal(page.window.cupsize.view(), 'text');
  assert.equal(page.view().at(-1), prompts[0], 'the view drawn at once');
  assert.equal(document.activeElement, page.field, 'the keys from the terminal to the field');
  const fits = w.fits.length;
  w.px = 15;
  await resize(page);
  assert.deepEqual([page.window.cupsize.view(), w.fits.length], ['text', fits], 'no fit tried at that width');
  w.terminal = 1001;
  await resize(page);
  assert.deepEqual([page.window.cupsize.view(), w.fits.length, w.resized], ['terminal', fits + 1, 2]);
  assert.equal(document.activeElement, page.term.textarea, 'the keys back in the terminal');
});

// The page as tall as what is visible of it, and pushed down where a keyboard
// pushed the visible part down, not where a zoom moved it; the terminal's rows
// as if no keyboard covered it.
test('the page\'s size from the visual viewport', { skip }, async () => {
  const cases = [
    { name: 'no visual viewport', height: 700, size: ['700px', '0px'], covered: 0 },
    { name: 'a keyboard open', viewport: { height: 468.6, scale: 1, offsetTop: 40.7 }, size: ['468px', '40px'], covered: 299 },
    { name: 'about unzoomed', viewport: { height: 500, scale: 1.004, offsetTop: 12.5 }, size: ['502px', '12px'], covered: 266 },
    { name: 'zoomed in', viewport: { height: 300, scale: 1.5, offsetTop: 25 }, size: ['450px', '0px'], covered: 318 },
    { name: 'zoomed out', viewport: { height: 400, scale: 0.5, offsetTop: 25 }, size: ['200px', '0px'], covered: 568 },
    { name: 'more visible than the window', viewport: { height: 385, scale: 2, offsetTop: 0 }, size: ['770px', '0px'], covered: 0 },
  ];
  for (const c of cases) {
    const w = world(c);
    const page = await opened(w);
    const style = page.document.documentElement.style;
    assert.deepEqual(['--app-height', '--app-top'].map((p) => style.getPropertyValue(p)), c.size, c.name);
    assert.equal(w.fits.at(-1), c.covered, c.name);
  }
});

// A short screen, what is visible 720 px tall or less: once the first answer
// is in, the heading and the hint give their room (style.css); the terminal's
// font is chosen for that room from the start, its rows as if the heading
// (here 50 px tall, then on a short screen 1 px out of sight) were gone
// already.
test('a short screen: the heading\'s room', { skip }, async () => {
  const cases = [
    { name: 'a window 720 px tall', height: 720, short: true, covered: 50 },
    { name: 'a window 721 px tall', height: 721, short: false, covered: 50 },
    { name: 'a keyboard open', height: 900, viewport: { height: 400, scale: 1, offsetTop: 0 }, short: true, covered: 550 },
  ];
  for (const c of cases) {
    const w = world(c);
    const before = w.before;
    w.before = (window) => {
      before(window);
      const root = window.document.documentElement;
      const gone = () => root.hasAttribute('data-short') && root.hasAttribute('data-answered');
      Object.defineProperty(window.document.querySelector('header'), 'offsetHeight', { get: () => (gone() ? 1 : 50) });
    };
    const page = await opened(w);
    const root = page.document.documentElement;
    assert.deepEqual([root.hasAttribute('data-short'), root.hasAttribute('data-answered'), w.fits.at(-1)],
      [c.short, false, c.covered], c.name);
    page.term.type('85\r');
    await page.asked(2);
    await resize(page);
    assert.deepEqual([root.hasAttribute('data-answered'), w.fits.at(-1)], [true, c.covered - (c.short ? 49 : 0)],
      `${c.name}: the first answer in`);
  }
});

// The view keeps the program's reply to the last answer in sight from its
// first line: scrolled to it, which a browser takes no further than the end;
// where there is none (the first screen, a new one), its end. Here a line of
// the view is 20 px tall, and the view 100 px down the page.
test('the view scrolls to the reply to the last answer', { skip }, async () => {
  const page = await open({
    before(window) {
      const box = window.document.getElementById('view');
      Object.defineProperty(box, 'scrollHeight', { get: () => 20 * box.children.length });
      box.getBoundingClientRect = () => ({ top: 100 });
      window.HTMLElement.prototype.getBoundingClientRect = function () {
        return { top: 100 + 20 * [...box.children].indexOf(this) - box.scrollTop };
      };
    },
  });
  const box = page.document.getElementById('view');
  const line = (text) => [...box.children].findIndex((e) => e.textContent === text);
  // The view is fitted at the next frame, which a busy machine may not have
  // run yet when the prompt shows.
  const fitted = () => page.window.cupsize.shown();
  await fitted();
  assert.equal(box.scrollTop, 20 * box.children.length, 'the first screen: its end');
  await page.answer('85');
  await fitted();
  assert.equal(box.scrollTop, 20 * line(prompts[1]), 'the reply, the next question');
  await page.answer('75');
  await fitted();
  assert.equal(box.scrollTop, 20 * (line(`${prompts[1]}75`) + 1), 'the reply, from the line after the answer');
  page.type('y');
  await fitted();
  assert.equal(box.scrollTop, 20 * (line(`${prompts[1]}75`) + 1), 'and there while the next answer is typed');
  page.enter();
  await page.asked(4);
  await fitted();
  assert.equal(box.scrollTop, 20 * box.children.length, 'a new screen: its end');
});

// The window's size, the visible part's (a keyboard, a zoom) and the
// scroller's box: each change refits.
test('a refit at the next frame, once however many changes come before it', { skip }, async () => {
  const w = world({ viewport: { height: 768, scale: 1, offsetTop: 0 } });
  const page = await opened(w);
  const scroller = page.document.getElementById('scroller');
  const changes = {
    'the window resized': () => page.window.dispatchEvent(new page.window.Event('resize')),
    'the visible part resized': () => w.viewport.dispatchEvent(new page.window.Event('resize')),
    'the visible part scrolled': () => w.viewport.dispatchEvent(new page.window.Event('scroll')),
    'the scroller resized': () => w.observers.filter((o) => o.boxes.includes(scroller)).forEach((o) => o.f([])),
  };
  for (const [name, change] of Object.entries(changes)) {
    const fits = w.fits.length;
    change();
    await settled(page);
    assert.equal(w.fits.length, fits + 1, name);
  }
  const fits = w.fits.length;
  for (const change of Object.values(changes)) change();
  await settled(page);
  assert.equal(w.fits.length, fits + 1, 'all of them at once');
});

// term.js is tried three times; where it cannot be had, the view stays, at
// any width, its banner fitted to it, and the field has the keys; each
// failed load is taken away.
test('term.js tried three times, then the view', { skip }, async (t) => {
  const warn = t.mock.method(console, 'warn', () => {});
  for (const fails of [0, 1, 2, 3]) {
    const w = world({ fails });
    const page = await opened(w);
    const screen = fails < 3 ? 'terminal' : 'text';
    assert.deepEqual([page.window.cupsize.view(), w.tries], [screen, Math.min(fails + 1, 3)], `${fails} failed`);
    assert.equal(page.document.querySelectorAll('script[src="term.js"]').length, fails < 3 ? 1 : 0, `${fails} failed`);
    if (fails < 3) continue;
    assert.equal(page.document.activeElement, page.field, 'the keys in the field');
    assert.deepEqual(warn.mock.calls.map((c) => c.arguments), [['term.js did not load']]);
    w.view = 300;
    await resize(page);
    const art = page.document.querySelector('#view canvas');
    assert.deepEqual([page.window.cupsize.view(), w.tries, art.width], ['text', 3, 2 * 286], 'wider, the view still');
  }
});

// term.js loaded once the program asks (a slow network): the keys go to the
// terminal, or to the field where its font comes out too small and the view
// stays, unless the program has ended or a button has them; its field named
// by the prompt.
test('a terminal that loads late', { skip }, async () => {
  const cases = [
    { name: 'the terminal', focus: 'terminal' },
    {
      name: 'no element focused, as some browsers say it',
      before: (page) => Object.defineProperty(page.document, 'activeElement', { value: null, configurable: true }),
      after: (page) => delete page.document.activeElement,
      focus: 'terminal',
    },
    { name: 'the view: the field', px: 11.5, focus: 'input' },
    { name: 'a button has the keys', before: (page) => page.document.querySelector('#answer button').focus(), focus: 'button' },
    {
      name: 'the program ended',
      async before(page) {
        page.key('d');
        await page.ended();
        page.document.activeElement.blur();
      },
      focus: 'body',
      label: null,
    },
  ];
  for (const c of cases) {
    let release;
    const w = world({ px: c.px, hold: new Promise((ok) => (release = ok)) });
    const page = await open({ terminal: w.make, wide: false, before: w.before });
    await c.before?.(page);
    // The promise that the screen shows all so far waits for the terminal.
    let shown = false;
    const whole = page.window.cupsize.shown().then(() => (shown = true));
    await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(ok))));
    assert.equal(shown, false, `${c.name}: shown() while the terminal loads`);
    assert.equal(page.document.getElementById('leave').hidden, true, `${c.name}: no way out of a terminal not there yet`);
    release();
    await whole;
    assert.ok(page.term, `${c.name}: shown() once the terminal is there`);
    c.after?.(page);
    await settled(page);
    const now = page.document.activeElement;
    assert.equal(now === page.term.textarea ? 'terminal' : now.localName, c.focus, c.name);
    if (c.focus === 'terminal') assert.deepEqual(page.view(), [], `${c.name}: no view drawn behind the terminal`);
    assert.equal(page.term.textarea.getAttribute('aria-label'), c.label === undefined ? prompts[0] : c.label, c.name);
  }
});

// The terminal's own field, focused, gives the keys to the field where the
// field takes them, while the program reads; keys typed into the terminal
// once the program has ended go nowhere.
test('the terminal\'s field, where the field takes the keys, and after the end', { skip }, async () => {
  const big = await opened(world());
  const small = await opened(world({ px: 11.5 }));
  for (const page of [big, small]) page.term.textarea.focus();
  assert.equal(big.document.activeElement, big.term.textarea, 'the terminal keeps them');
  assert.equal(small.document.activeElement, small.field, 'the field takes them in the view');
  for (const page of [big, small]) {
    page.key('d');
    await page.ended();
    page.term.textarea.focus();
    assert.equal(page.document.activeElement, page.term.textarea, 'nothing to read them once it ended');
    page.term.type('85\r');
    assert.equal(page.input(), '');
  }
});

// The banner's drawing painted at the largest size at which its widest line,
// without the spaces that end it, fits the view's width within its padding,
// from the view's 15 px down to 8 px; its title at the same, down to 12 px; a
// pixel of the picture a pixel of the screen. A character is 7/12 of its font.
test('the view\'s banner, whole at any width', { skip }, async () => {
  const page = await open();
  const { showing } = await import('../../web/src/layout.js');
  const { document } = page;
  const drawing = ['    ■■■■    ', '■■■■■■      ', '  ■■'];
  const cases = [
    { name: 'room to spare', width: 114, scale: 2, px: 15, title: 14 },
    { name: 'the drawing at 12 px, the title no smaller', width: 70, scale: 2, px: 12, title: 12 },
    { name: 'narrower than even 8 px', width: 30, scale: 3, px: 8, title: 12 },
    { name: 'no title yet', width: 114, scale: 1, px: 15 },
  ];
  for (const c of cases) {
    const box = document.body.appendChild(document.createElement('div'));
    box.style.cssText = 'padding: 0 4px 0 10px; font-size: 15px; color: rgb(1, 2, 3)';
    Object.defineProperty(box, 'clientWidth', { value: c.width, writable: true });
    const art = box.appendChild(document.createElement('canvas'));
    art.setAttribute('aria-label', drawing.join('\n'));
    const title = c.title && box.appendChild(Object.assign(document.createElement('p'), { className: 'title', textContent: '罩杯计算 cupsize' }));
    const brush = { fills: [], paints: 0 };
    brush.fillText = (text, x, y) => brush.fills.push([text, x, y, brush.font, brush.fillStyle]);
    art.getContext = (type) => (type === '2d' ? (brush.paints++, brush) : null);
    globalThis.devicePixelRatio = c.scale;
    const show = showing(box, () => {});
    show();
    // As it is seen: the picture as wide as the box within its padding, a
    // pixel of it a pixel of the screen, and as tall as three lines of the
    // text (line-height 1.5, style.css) at the drawing's size; each line in
    // it at that size, in the box's colour, from its left edge, its em box
    // (0.8 of it above the baseline, 0.2 below) in the middle of the line's
    // own third of the picture, as text sits in its line, and nowhere near
    // the next.
    const room = c.width - 14;
    const seen = [art.width * parseFloat(art.style.zoom), art.height * parseFloat(art.style.zoom)];
    assert.equal(seen[0], room, `${c.name}: as wide as the box`);
    assert.ok(Math.abs(seen[1] - 3 * c.px * 1.5) < 1, `${c.name}: three lines of text tall, not ${seen[1]} px`);
    assert.equal(art.width, room * c.scale, `${c.name}: a pixel of it a pixel of the screen`);
    assert.deepEqual(brush.fills.map(([t, x, , font, colour]) => [t, x, font, colour]),
      drawing.map((t) => [t, 0, `${c.px * c.scale}px ${FONT}`, 'rgb(1, 2, 3)']), c.name);
    const em = c.px * c.scale;
    const band = art.height / drawing.length;
    brush.fills.forEach(([, , y], i) => {
      const [top, bottom] = [y - 0.8 * em, y + 0.2 * em];
      assert.ok(Math.abs((top + bottom) / 2 - (i + 0.5) * band) < 0.05 * em, `${c.name}: line ${i} in the middle of its third`);
      assert.ok(top > i * band && bottom < (i + 1) * band, `${c.name}: line ${i} within its third`);
    });
    if (title) assert.equal(title.style.fontSize, `${c.title}px`, c.name);
    show();
    assert.equal(brush.paints, 1, `${c.name}: painted once for the same width`);
    box.clientWidth = c.width + 20;
    show();
    assert.deepEqual([brush.paints, art.width], [2, (room + 20) * c.scale], `${c.name}: painted again wider`);
  }
  globalThis.devicePixelRatio = 2;
});

// An answer y clears the screen, as a restart does: the banner on the new
// screen is a new picture, painted too.
test('the banner painted again on a new screen', { skip }, async () => {
  const page = await open();
  const art = () => page.document.querySelector('#view canvas');
  const first = art();
  await page.answer('85', '75', 'y');
  assert.notEqual(art(), first, 'a new screen');
  assert.deepEqual(art().painted, first.painted, 'its drawing painted');
});
