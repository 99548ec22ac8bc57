// The page's terminal, as the page tests read its rows.

// Waits until a row of the terminal shows text.
export const shows = (page, text) =>
  page.waitForFunction(
    (text) => [...document.querySelectorAll('.xterm-rows > div')].some((d) => d.textContent.includes(text)),
    { timeout: 20000 },
    text,
  );
