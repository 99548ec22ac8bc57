// Over http(s) the page can be installed and used offline: it links its
// manifest and registers its service worker (sw.js). From file:// it does
// neither; there a browser can read no manifest (it logs an error for the
// attempt) and run no worker, and the page needs neither.
// The worker is registered a while after the page has loaded: started at
// once, it (its thread, its install's requests) delayed the first prompt by
// a fifth at 4x CPU slowdown, as measured.
if (window.location.protocol !== 'file:') {
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      setTimeout(() => {
        navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline use:', e.message));
      }, 3000);
    });
  }
}
