// The terminal, from term.js; where it cannot be had (offline before it was
// kept), the view stays. A failed load is tried twice more: Firefox's worker,
// on a busy machine, now and then fails a request it has the answer to.

function fetchTerm(doc) {
  return new Promise((ok, fail) => {
    const s = doc.createElement('script');
    s.src = 'term.js';
    s.onload = ok;
    s.onerror = () => {
      s.remove();
      fail(new Error('term.js did not load'));
    };
    doc.head.append(s);
  });
}

// The page's terminal, in box, drawing screen, once term.js is there. It
// keeps the terminal and the promise of it: term(), null until it is there;
// loading(), null until load() is first called. load(loaded, failed), once
// only, then loaded() or failed(); made(term), before loaded(), is given the
// terminal new, and settled() comes after either.
export function loader(box, screen, { made, settled }) {
  const doc = box.ownerDocument;
  const get = () => fetchTerm(doc);
  let term = null;
  let loading = null;
  return {
    term: () => term,
    loading: () => loading,
    load(loaded, failed) {
      loading ??= get().catch(get).catch(get).then(
        () => {
          term = doc.defaultView.cupsizeTerminal.terminal(box, screen);
          made(term);
          loaded();
          settled();
        },
        (e) => {
          console.warn(e.message);
          failed();
          settled();
        },
      );
    },
  };
}
