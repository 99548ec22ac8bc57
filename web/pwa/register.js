// Over http(s) the page registers its service worker, which keeps it for
// offline use (sw.js); from file:// there is none, and none is needed.
if ('serviceWorker' in navigator && window.location.protocol !== 'file:') {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline use:', e.message));
  });
}
