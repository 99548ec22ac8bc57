// The page offline. Installing, the worker keeps the page's files in a cache
// named for the program's version, CACHE; it answers the page's requests from
// it, asking the network only for what is not there. build.mjs fills in CACHE
// and FILES.
// A new version's worker, once installed, waits until no page the old one
// serves is open: such a page still asks for files (the terminal, term.js,
// when it is first shown), and they must be of its own version, which only
// the old worker's cache holds. Active, the new worker removes the caches of
// other versions and takes the pages that no worker serves: on a first visit,
// the page that registered it.
// The files are asked for as fresh, but the browser may ask the host whether
// the copies it loaded the page with still are: the host then answers "not
// modified" rather than sending them all a second time.

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })))),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => names.filter((name) => name.startsWith('cupsize-') && name !== CACHE))
      .then((old) => Promise.all(old.map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname.endsWith('/index.html')) url.pathname = url.pathname.slice(0, -'index.html'.length);
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(url.href, { ignoreSearch: true }))
      .then((kept) => kept ?? fetch(event.request)),
  );
});
