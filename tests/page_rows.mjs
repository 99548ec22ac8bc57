// The page's screen as the page tests read it: the terminal's rows, or where
// the dialogue is the page's own text, the view's lines, a table row as
// '| a | b |' (its rule lines are the table's borders), and a picture (the
// banner's drawing) as the lines of its name.

// In the page: the lines that the screen shows now.
function onScreen() {
  if (window.cupsize.view() !== 'text') {
    return [...document.querySelectorAll('.xterm-rows > div')].map((d) => d.textContent.trimEnd());
  }
  return [...document.querySelectorAll('#view > p, #view > [role=img], #view tr')].flatMap((e) => {
    if (e.matches('[role=img]')) return e.getAttribute('aria-label').split('\n');
    return e.tagName === 'TR' ? `| ${[...e.cells].map((c) => c.textContent).join(' | ')} |` : e.textContent;
  });
}

// The lines, once the screen has shown all output.
export async function rows(page) {
  await page.evaluate(() => window.cupsize.shown());
  return page.evaluate(onScreen);
}

// Waits until a line of the screen shows text.
export const shows = (page, text) =>
  page.waitForFunction(`(${onScreen})().some((l) => l.includes(${JSON.stringify(text)}))`, { timeout: 20000 });
