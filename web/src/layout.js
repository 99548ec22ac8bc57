// Which screen shows the dialogue, the view or the terminal; the size of the
// page, as tall as what is visible of it; and the view's banner, whole.
import { DRAWING, FONT, READABLE } from './font.js';
import { sizeToFit, TABLE_COLS } from './size.js';

// The canvas the page measures text with, before the terminal is there; its
// font is set before each use.
const pen = document.createElement('canvas').getContext('2d');
pen.font = `${READABLE}px ${FONT}`;
// The table's columns at a readable size, and the scroll bar.
const table = pen.measureText('W'.repeat(TABLE_COLS + 2)).width;

// The height of what is visible at most, in CSS px, where the screen is
// short: once the first answer is in, the heading and the hint give the
// dialogue their room (style.css).
const SHORT = 720;

// Whether a box width px wide shows the terminal: it holds the table's
// columns at a readable size, and it is wider than the widest box where the
// terminal's font came out too small.
export const wide = (width, narrowest) => width > narrowest && table <= width;

// The banner whole in box, the view, however narrow: its drawing and its
// title bar each at the largest size at which its widest line fits the
// width, but no larger than the rest of the view, and no smaller than DRAWING
// px for the drawing, READABLE px for the title bar, which has words. The
// spaces that end a line hang past its end, and are left out of its width.
// The drawing is a picture (view.js), painted in the font, colour and line
// height of the text, a pixel of it a pixel of the screen. banner: the
// banner as it was last sized, its picture and for what; gives it as now.
function fitBanner(box, banner) {
  const art = box.querySelector('canvas');
  if (!art) return banner;
  const style = getComputedStyle(box);
  const room = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const full = parseFloat(style.fontSize);
  const drawing = art.getAttribute('aria-label').split('\n');
  const title = box.querySelector('.title');
  const scale = devicePixelRatio;
  const now = JSON.stringify([room, full, scale, drawing, title?.textContent]);
  // A new screen's banner is a new picture, blank until it is painted.
  if (art === banner.art && now === banner.now) return banner;
  const widest = (texts) => (px) => {
    pen.font = `${px}px ${FONT}`;
    return Math.max(...texts.map((t) => pen.measureText(t.trimEnd()).width));
  };
  const px = sizeToFit(widest(drawing), room, full, DRAWING);
  const line = px * 1.5 * scale;  // as the lines of text (style.css, p), in pixels of the screen
  art.width = room * scale;
  art.height = drawing.length * line;
  art.style.zoom = 1 / scale;
  const brush = art.getContext('2d');
  brush.font = `${px * scale}px ${FONT}`;
  brush.fillStyle = style.color;
  // Each line on its baseline, about where the text would have it.
  drawing.forEach((t, i) => brush.fillText(t, 0, (i + 0.7) * line));
  if (title) title.style.fontSize = `${sizeToFit(widest([title.textContent]), room, full, READABLE)}px`;
  return { art, now };
}

// Gives show(), which shows the view in box as update() (view.js) has it,
// its banner whole; in sight, the program's reply to the last answer from
// its first line, and down to its end where the view holds it all (a scroll
// is as far as it goes), else its end. It keeps the banner as it was sized.
export function showing(box, update) {
  let banner = {};
  return function show() {
    const start = update();
    banner = fitBanner(box, banner);
    if (start) box.scrollTop += start.getBoundingClientRect().top - box.getBoundingClientRect().top;
    else box.scrollTop = box.scrollHeight;
  };
}

// Gives a function that calls f at the next frame, once however many calls
// come before it.
function atFrame(f) {
  let framed = null;
  return () => {
    framed ??= requestAnimationFrame(() => {
      framed = null;
      f();
    });
  };
}

// The layout of a page, which keeps which screen shows the dialogue. The
// elements: the document's root, the heading, the box of the screens, the
// terminal's box, the view's. view(), the view's update() (view.js);
// term(), the terminal once loaded, and load(loaded, failed), which loads it
// (load.js); choose(focused), which sends the keys where the screen shown
// takes them (typing.js). It gives mode(): 'text', 'terminal', or '' while
// the terminal loads; fitNow(), the fit; changed(), to be called after each
// change of the screen.
export function layout({ root, header, scroller, terminalBox, viewBox }, { view, term, load, choose }) {
  let mode = '';       // which screen shows the dialogue
  let narrowest = 0;   // the widest box where the terminal's font came out too small
  const showView = showing(viewBox, view);
  const doc = root.ownerDocument;
  const win = doc.defaultView;

  // Shows the view ('text') or the terminal; the keys stay where they went,
  // in the field or the terminal as the new screen takes them.
  function use(next) {
    // Stryker disable next-line ConditionalExpression: for the screen already shown, all that follows sets what is so already
    if (mode === next) return;
    const focused = doc.activeElement;  // before what hides it loses it
    mode = next;
    doc.body.dataset.view = next;
    if (next === 'text') showView();
    choose(focused);
  }

  // The size of the page, as tall as what is visible of it, and of the
  // screen: the font that fits, then as many columns and rows as its box
  // holds.
  function fitNow() {
    const vv = win.visualViewport;
    const visible = vv ? vv.height * vv.scale : innerHeight;
    root.style.setProperty('--app-height', `${Math.floor(visible)}px`);
    // Where a keyboard pushed the visible part down, not where a zoom moved it.
    // Stryker disable next-line EqualityOperator: no scale a double can hold is exactly 0.01 from 1
    const top = vv && Math.abs(vv.scale - 1) < 0.01 ? vv.offsetTop : 0;
    root.style.setProperty('--app-top', `${Math.floor(top)}px`);
    root.toggleAttribute('data-short', visible <= SHORT);
    if (!wide(terminalBox.clientWidth || viewBox.clientWidth, narrowest)) {
      use('text');
      showView();
      return;
    }
    const t = term();
    if (!t) {
      load(fitNow, () => {
        // No box is wide enough for a terminal there is not.
        narrowest = Infinity;
        use('text');
      });
      return;
    }
    use('terminal');
    // The rows count as if no keyboard covered the page, so that opening one
    // changes the rows, not the font; and as if the heading and the hint had
    // given their room already, as on a short screen they will at the first
    // answer (then out of sight, 1 px tall), so that the screen stays the
    // same then. (Where the screen is not short, the box holds the rows at
    // the largest font either way.)
    const { px, resize } = t.fitted(Math.max(0, Math.floor(innerHeight - visible)) + header.offsetHeight);
    if (px < READABLE) {
      narrowest = terminalBox.clientWidth;
      use('text');
    } else {
      resize?.();
    }
  }

  // The view's text changes with the screen; it is fitted (its banner sized,
  // its end brought in sight) at the next frame, once however many changes
  // come before it, as fitting reads the layout, which each change lays out
  // anew.
  const fitView = atFrame(showView);
  function changed() {
    if (mode !== 'text') return;
    view();
    fitView();
  }

  // A fit at the next frame, once however many changes come before it.
  const refit = atFrame(fitNow);
  new ResizeObserver(refit).observe(scroller);
  win.addEventListener('resize', refit);
  win.visualViewport?.addEventListener('resize', refit);
  win.visualViewport?.addEventListener('scroll', refit);

  return { mode: () => mode, fitNow, changed };
}
