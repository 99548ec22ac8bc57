// The terminal, from term.js; where it cannot be had (offline before it was
// kept), the view stays. A failed load is tried twice more: Firefox's worker,
// on a busy machine, now and then fails a request it has the answer to.
import { usesField } from './typing.js';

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

// loaded() once the terminal is in page.term, to fit it; failed() where it
// cannot be had, to show the view.
export function load(page, loaded, failed) {
  page.loading ??= fetchTerm().catch(fetchTerm).catch(fetchTerm).then(
    () => {
      const term = (page.term = window.cupsizeTerminal.terminal(page.terminalBox, page.screen));
      term.onData((data) => page.input?.input(data));
      term.textarea.addEventListener('focus', () => usesField(page) && page.input && page.field.focus());
      if (page.prompt) term.textarea.setAttribute('aria-label', page.prompt);
      term.textarea.setAttribute('aria-describedby', page.leave.id);
      loaded();
      keys(page);
    },
    (e) => {
      console.warn(e.message);
      failed();
      keys(page);
    },
  );
}

// Once the screen is chosen, the keys where it takes them, the field or the
// terminal, while the program reads and unless a control has them.
function keys(page) {
  if (page.input && !document.activeElement?.closest('button, input')) (usesField(page) ? page.field : page.term).focus();
}
