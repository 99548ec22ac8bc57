// The web page installed and offline, in a real browser (Chromium, Firefox or
// WebKitGTK, as CUPSIZE_WEB_ENGINE says: tests/engines.mjs): the
// manifest and its icons as Chromium reads them (there alone), the service worker and its
// cache named for its files' digest and its scope, a whole pass after a reload with
// the network off, on a desktop and on a phone turned to the terminal, two
// copies of two versions in folders of one site that each run offline, a page
// open across a new release, or a rebuild of the same version, that keeps its
// own files, its terminal too, and then the new build's cache in place of the
// old one; no service worker from file://; the precompressed copies, each
// its file; and what a first visit weighs, on a desktop and on a phone.
//   node tests/web_offline_test.mjs PAGE_DIR VERSION
// The npm packages are taken from CUPSIZE_WEB_DEPS/node_modules (or web/).
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { engine, launch, watch } from './engines.mjs';
import { serve } from '../tools/serve-web.mjs';
import { piece } from './cases.mjs';
import { firstVisit, FIRST_VISIT_BOUND } from './first_visit.mjs';
import { rows, shows } from './page_rows.mjs';

const [pageArg, version] = process.argv.slice(2);
if (!pageArg || !version) {
  console.error('usage: node tests/web_offline_test.mjs PAGE_DIR VERSION');
  process.exit(2);
}
const repo = new URL('..', import.meta.url);
const deps = resolve(process.env.CUPSIZE_WEB_DEPS ?? new URL('web', repo).pathname);
const require = createRequire(join(deps, 'package.json'));
const goldenLines = (name) => readFileSync(new URL(`tests/golden/${name}`, repo), 'utf8').split('\n');
const prompts = goldenLines('prompts.txt');
// The worked example's international size, for the answers 85 and 75.
const workedInternational = piece('worked_international');

// The page is served from a copy, which a test may change as a new version would.
const site = mkdtempSync(join(tmpdir(), 'cupsize-web-'));
cpSync(resolve(pageArg), site, { recursive: true });
let host;
let browser;
before(async () => {
  host = await serve(site);
  browser = await launch(require);
});
after(async () => {
  await browser?.close();
  await host?.close();
  rmSync(site, { recursive: true, force: true });
});

// A tab in a profile of its own (no cache, no service worker yet), or in the
// browser's own profile, where a page can be installed; with every console
// message and page error kept.
async function tab({ own = true } = {}) {
  const context = own ? await browser.createBrowserContext() : browser.defaultBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 900, height: 1000 });
  await watch(page);
  return page;
}

// The network off, or on again: in the browser, or where its protocol cannot
// (classic WebDriver), the host gone, and then back at the same address.
async function offline(page, off) {
  if (!page.selenium) return page.setOfflineMode(off);
  if (off) return host.close();
  host = await serve(site, { port: Number(new URL(host.origin).port) });
}

// One calculation typed into the terminal, as on a desktop: 85 and 75, then
// n; resolves to the exit status the page shows.
async function pass(page) {
  await shows(page, prompts[0]);
  await page.click('#terminal');
  await page.keyboard.type('85');
  await page.keyboard.press('Enter');
  await shows(page, prompts[1]);
  await page.keyboard.type('75');
  await page.keyboard.press('Enter');
  await shows(page, prompts[2]);
  assert.ok((await rows(page)).includes(workedInternational), (await rows(page)).join('\n'));
  await page.keyboard.type('n');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('status').dataset.exit !== undefined);
  return page.$eval('#status', (s) => Number(s.dataset.exit));
}

// Once the service worker is active, and done with the caches it keeps: its
// script and the caches of the site.
const worker = (page) =>
  page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const { active } = registration;
    if (active.state !== 'activated') await new Promise((ok) => active.addEventListener('statechange', ok));
    return { script: active.scriptURL, caches: (await caches.keys()).sort() };
  });

// The digest of the files that the worker of the page in dir keeps, from its
// first line; the name of its cache, where it serves the folder path.
const digestOf = (dir) => /^\/\/ cupsize \S+, files ([0-9a-f]{16})\n/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];
const cacheOf = (dir, path = '/') => `cupsize-${digestOf(dir)} ${host.origin}${path}`;

const devtools = engine.devtools ? false : `${engine.name}: the DevTools protocol is Chromium's`;
test('the manifest, as Chromium reads it, names the app and its icons load', { skip: devtools }, async () => {
  const page = await tab({ own: false });
  await page.goto(`${host.origin}/`);
  await worker(page);
  const cdp = await page.createCDPSession();
  const { url, errors, data } = await cdp.send('Page.getAppManifest');
  assert.equal(url, `${host.origin}/manifest.webmanifest`);
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, '罩杯计算');
  assert.ok(manifest.short_name, 'a short name');
  assert.equal(new URL(manifest.start_url, url).href, `${host.origin}/`);
  assert.equal(manifest.display, 'standalone');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
  // Each icon is a PNG of the size it claims, drawn (not blank).
  const icons = await page.evaluate(
    async (icons, base) =>
      Promise.all(
        icons.map(async (icon) => {
          const response = await fetch(new URL(icon.src, base));
          const bitmap = await createImageBitmap(await response.blob());
          const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
          const g = canvas.getContext('2d');
          g.drawImage(bitmap, 0, 0);
          const pixels = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
          const colours = new Set();
          for (let i = 0; i < pixels.length; i += 4 * 97) colours.add(pixels.slice(i, i + 4).join());
          return { ...icon, type: response.headers.get('content-type'), got: `${bitmap.width}x${bitmap.height}`, colours: colours.size };
        }),
      ),
    manifest.icons,
    url,
  );
  for (const icon of icons) {
    assert.equal(icon.type, 'image/png', icon.src);
    assert.equal(icon.got, icon.sizes, icon.src);
    assert.ok(icon.colours > 2, `${icon.src} is drawn`);
  }
  const any = icons.filter((i) => (i.purpose ?? 'any').split(' ').includes('any')).map((i) => i.sizes);
  assert.ok(any.includes('192x192') && any.includes('512x512'), JSON.stringify(icons));
  assert.ok(icons.some((i) => i.purpose?.split(' ').includes('maskable')), 'a maskable icon');
  // Chromium finds nothing that stops the page from being installed.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  await page.close();
});

test('the page asks for nothing it lacks and logs no error: a description, an icon', async () => {
  const page = await tab();
  const seen = host.log.length;
  await page.goto(`${host.origin}/`);
  await worker(page);
  assert.ok(await page.$eval('meta[name=description]', (m) => m.content.length > 20));
  const icon = await page.$eval('link[rel=icon]', async (link) => {
    const response = await fetch(link.href);
    return `${response.status} ${response.headers.get('content-type')}`;
  });
  assert.equal(icon, '200 image/svg+xml');
  // The pass gives the browser time to ask for a favicon, had it none.
  assert.equal(await pass(page), 0);
  await page.settle();
  // (What the page that holds WebKitGTK's frame asks for is not the page's.)
  assert.deepEqual(host.log.slice(seen).filter((r) => r.status === 404 && !page.holder?.includes(r.path)), []);
  assert.deepEqual(page.messages.filter((m) => /^(error|pageerror)/.test(m)), []);
  await page.browserContext().close();
});

test('after one visit a reload with the network off runs a whole pass', async () => {
  const page = await tab();
  await page.goto(`${host.origin}/`);
  const { script, caches } = await worker(page);
  assert.equal(script, `${host.origin}/sw.js`);
  assert.deepEqual(caches, [cacheOf(site)]);
  const seen = host.log.length;
  await offline(page, true);
  await page.reload();
  assert.equal(await pass(page), 0);
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the worker serves the page');
  // Nothing reached the server but, maybe, the browser's own check for a
  // newer worker, which it makes on a navigation whatever the page's network.
  assert.deepEqual(host.log.slice(seen).filter((r) => r.path !== '/sw.js'), [], 'nothing reached the server');
  // And the restart button, still offline.
  await page.click('#restart');
  assert.equal(await pass(page), 0);
  await offline(page, false);
  await page.browserContext().close();
});

// A phone held upright shows the view, which needs no terminal; turned, it
// shows the terminal, which the worker kept too.
const upright = { width: 360, height: 740, isMobile: true, hasTouch: true };
const sideways = { ...upright, width: 740, height: 360 };

const touch = engine.touch ? false : `${engine.name}: no touch screen that (pointer: coarse) sees`;
test('a phone after one visit, offline: the view, then the terminal once turned', { skip: touch }, async () => {
  const page = await tab();
  await page.setViewport(upright);
  await page.goto(`${host.origin}/`);
  await worker(page);
  await page.setOfflineMode(true);
  await page.reload();
  await shows(page, prompts[0]);
  assert.equal(await page.evaluate(() => window.cupsize.view()), 'text');
  await page.type('#field', '85');
  await page.setViewport(sideways);
  await page.waitForFunction(() => window.cupsize.view() === 'terminal');
  await shows(page, prompts[0] + '85');
  assert.deepEqual(page.messages.filter((m) => /^(error|pageerror|warn)/.test(m)), []);
  await page.browserContext().close();
});

// A host that sends the precompressed copies sends the very files, the page
// with its policy too: each .gz and .br is its file, compressed.
test('each .gz and .br copy is its file', () => {
  const copies = readdirSync(resolve(pageArg)).filter((f) => /\.(gz|br)$/.test(f));
  assert.ok(copies.includes('index.html.br') && copies.includes('index.html.gz'), copies.join(' '));
  for (const copy of copies) {
    const unpack = copy.endsWith('.gz') ? gunzipSync : brotliDecompressSync;
    const file = join(resolve(pageArg), copy.slice(0, -3));
    assert.ok(unpack(readFileSync(join(resolve(pageArg), copy))).equals(readFileSync(file)), copy);
  }
});

// Before the program runs, the answer field is labelled with its first
// prompt, as the build had the program write it.
test('the page as sent labels the answer field with the first prompt', () => {
  const html = readFileSync(join(resolve(pageArg), 'index.html'), 'utf8');
  assert.equal(/<label id="field-label" for="field">([^<]*)<\/label>/.exec(html)?.[1], prompts[0]);
});

// Measured from what the server sent, the worker's fetches included; no time
// is measured.
// Gecko also fetches the apple-touch-icon on a first visit, for an icon of
// its own (8.8 KB): the page asks for it nowhere, and it is not counted.
const browsers = engine.id === 'firefox' ? ['/apple-touch-icon.png'] : [];
for (const [way, viewport] of [['desktop', { width: 900, height: 1000 }], ['phone', upright]]) {
  test(`a first visit on a ${way} weighs at most ${FIRST_VISIT_BOUND / 1000} KB, each file gzipped at level 9`, async () => {
    const page = await tab();
    await page.setViewport(viewport);
    const seen = host.log.length;
    await page.goto(`${host.origin}/`);
    await shows(page, prompts[0]);
    await worker(page);
    const { total, sizes } = firstVisit(site, host.log.slice(seen).filter((r) => !browsers.includes(r.path)));
    assert.ok(sizes.some(([p]) => p === '/term.js'), 'the terminal is among the files');
    assert.ok(total <= FIRST_VISIT_BOUND, `${total} bytes: ${JSON.stringify(sizes)}`);
    await page.browserContext().close();
  });
}

// Another build in place of the page in dir, as the host would serve it while
// a page is still open: of version next, which may be this one, with a
// terminal whose module the page finds under another name, which an older
// page cannot use; and so its worker names a new digest of the files.
function release(dir, next) {
  const edit = (file, from, to) => {
    const text = readFileSync(join(dir, file), 'utf8');
    assert.ok(text.includes(from), `${file} holds ${from}`);
    writeFileSync(join(dir, file), text.replaceAll(from, to));
    for (const ext of ['.gz', '.br']) rmSync(join(dir, file + ext), { force: true });
  };
  const changed = ['app.js', 'term.js'];
  for (const file of changed) edit(file, 'cupsizeTerminal', 'cupsizeTerminalNext');
  const was = digestOf(dir);
  const digest = createHash('sha256');
  for (const file of changed) digest.update(readFileSync(join(dir, file)));
  edit('sw.js', `// cupsize ${version},`, `// cupsize ${next},`);
  edit('sw.js', was, digest.digest('hex').slice(0, 16));
}

// Two copies of the page in two folders of one site, of two versions, as a
// trial copy beside the real one: each worker keeps its own cache and leaves
// the other's, and after a visit to both each copy runs offline.
test('two copies of two versions on one site, each offline after a visit to both', async () => {
  const copies = ['/a/', '/b/'];
  for (const path of copies) cpSync(resolve(pageArg), join(site, path), { recursive: true });
  release(join(site, copies[1]), `${version}.1`);
  const page = await tab();
  try {
    for (const path of copies) {
      await page.goto(`${host.origin}${path}`);
      await shows(page, prompts[0]);
      assert.equal((await worker(page)).script, `${host.origin}${path}sw.js`);
    }
    assert.deepEqual((await worker(page)).caches, copies.map((path) => cacheOf(join(site, path), path)).sort());
    const seen = host.log.length;
    await offline(page, true);
    for (const path of copies) {
      await page.goto(`${host.origin}${path}`);
      assert.equal(await pass(page), 0, `${path} offline`);
    }
    // (Chromium's network off is the page's, not its worker's.)
    assert.deepEqual(host.log.slice(seen).filter((r) => !r.path.endsWith('/sw.js')), [], 'nothing reached the server');
    await offline(page, false);
  } finally {
    for (const path of copies) rmSync(join(site, path), { recursive: true, force: true });
    await page.browserContext().close();
  }
});

// Firefox is turned as a tablet held sideways, whose terminal has the rows
// the answers take at a readable font in every engine, Gecko's taller rows
// too. Where the browser has no touch screen to give, the phone has none
// either: puppeteer reloads a page whose touch screen it takes away.
const tablet = { width: 1024, height: 768 };
const held = engine.touch ? upright : { width: upright.width, height: upright.height };

// A page left open across a release, or a rebuild of its version with a file
// changed, keeps the files it was loaded with, the terminal too, which a
// phone loads only once it is turned; once the page is closed, the new
// build's cache takes the old one's place, and its page runs a pass with its
// own terminal.
for (const [what, next] of [['a new release', `${version}.1`], ['a rebuild of its version', version]]) {
  test(`a page open across ${what}, then the new build`, async () => {
    const page = await tab();
    const context = page.browserContext();
    try {
      await page.setViewport(held);
      await page.goto(`${host.origin}/`);
      assert.deepEqual((await worker(page)).caches, [cacheOf(site)]);
      // Active is not yet serving: until the worker has taken the page, the
      // page would ask the host, and so the new release, for its terminal.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
      await shows(page, prompts[0]);
      assert.equal(await page.evaluate(() => window.cupsize.view()), 'text', 'upright, the view, without the terminal');
      release(site, next);
      // The browser finds the new worker, which installs the new build and
      // waits.
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(async (cache) => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration.waiting !== null && (await caches.has(cache));
      }, { timeout: 20000 }, cacheOf(site));
      await page.setViewport(engine.id === 'firefox' ? tablet : sideways);
      await page.waitForFunction(() => window.cupsize.view() === 'terminal', { timeout: 20000 })
        .catch((e) => assert.fail(`no terminal after the turn (${e.message}): ${page.messages.join('\n')}`));
      assert.equal(await pass(page), 0);
      // On a busy machine Firefox's worker now and then fails the terminal's
      // request, and says so; the page asks again, and must not give up.
      const failed = engine.id === 'firefox' ? /^pageerror: Failed to load .*term\.js.\. A ServiceWorker intercepted/ : null;
      assert.deepEqual(page.messages.filter((m) => /^(error|pageerror|warn)/.test(m) && !failed?.test(m)), []);
      await page.close();
      const fresh = await context.newPage();
      await fresh.setViewport({ width: 900, height: 1000 });
      await fresh.goto(`${host.origin}/`);
      await fresh.waitForFunction(async (want) => (await caches.keys()).join() === want, { timeout: 20000 }, cacheOf(site));
      assert.equal(await pass(fresh), 0);
    } finally {
      cpSync(resolve(pageArg), site, { recursive: true });
      await context.close();
    }
  });
}

test('from file:// the page runs without a service worker', async () => {
  const page = await tab();
  await page.goto(pathToFileURL(join(site, 'index.html')).href);
  assert.equal(await pass(page), 0);
  assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
  assert.equal(await page.$('link[rel=manifest]'), null, 'no manifest to fail to read');
  await page.settle();
  assert.deepEqual(page.messages, []);
  await page.browserContext().close();
});
