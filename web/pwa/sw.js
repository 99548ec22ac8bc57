// The page offline. Installing, the worker keeps the page's files in a cache
// of its own; it answers the page's requests from it, asking the network only
// for what is not there. build.mjs fills in CACHE, cupsize- and the digest of
// the files, and FILES.
// The cache is named for what it holds and where it serves: CACHE, then the
// worker's scope. A copy of the page in another folder of the same site keeps
// its own, and so does a page still open when a build with any file changed,
// of the same version or not, is installed beside it.
// A new worker, once installed, waits until no page the old one serves is
// open: such a page still asks for files (the terminal, term.js, when it is
// first shown), and they must be of its own build, which only the old
// worker's cache holds. Active, the new worker removes the other caches of
// its own scope, and takes the pages that no worker serves: on a first visit,
// the page that registered it.
// The files are asked for as fresh, but the browser may ask the host whether
// the copies it loaded the page with still are: the host then answers "not
// modified" rather than sending them all a second time.

const { scope } = self.registration;
const ours = `${CACHE} ${scope}`;
const ofScope = (name) => name.startsWith('cupsize-') && name.split(' ')[1] === scope;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(ours).then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })))),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => names.filter((name) => ofScope(name) && name !== ours))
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
      .open(ours)
      .then((cache) => cache.match(url.href, { ignoreSearch: true }))
      .then((kept) => kept ?? fetch(event.request)),
  );
});
