// The web page's weight and speed, from a local server that compresses as a
// static host does (tools/serve-web.mjs), in the system's Chromium:
// - each file's bytes, raw, gzipped and in brotli, and what a first visit
//   transfers, with gzip alone and with brotli; on a desktop and on a phone,
//   what it weighs as a host that compresses on the fly sends it, each file
//   gzipped at level 9, held to 120 KB (tests/first_visit.mjs);
// - the time from navigation to the first prompt on the screen, the median
//   of cold loads (a fresh profile each), at normal CPU speed and at 4x CPU
//   throttling over the local network, and at 4x over a slow 4G one, on a
//   desktop and then on a phone held upright;
// - a paste and its answer: 20 000 characters and a megabyte, pasted as one
//   line into the terminal on a desktop and into the field on a phone held
//   upright, then entered: the time until the screen shows them, until the
//   program has answered, and the longest task between (the tab frozen that
//   long); held to 250 ms, 250 ms and 250 ms for 20 000 characters, and for
//   the megabyte to a longest task of 1 s and an answer within 5 s;
// - the Lighthouse scores, mobile profile (its simulated slow 4G and 4x
//   slower CPU), the median of five runs, with the total blocking time and
//   the legible font sizes audit beside them; held to performance 95, the
//   other three 100, and a blocking time of 200 ms.
// Given several builds of the page (say, before and after a change), it
// takes their loads and Lighthouse runs in turn, one of each page after the
// other, so that what else the machine does weighs on all of them alike.
// A bound missed is printed as MISSED, and the benchmark then exits 1.
//   node bench/web/bench.mjs [--loads N] PAGE_DIR...
// The page's packages (puppeteer-core) are found in CUPSIZE_WEB_DEPS, and
// Lighthouse in CUPSIZE_BENCH_DEPS: the folders holding their node_modules.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { loadavg } from 'node:os';
import { createRequire } from 'node:module';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { chromium, chromiumFlags, launch } from '../../tools/chromium.mjs';
import { serve } from '../../tools/serve-web.mjs';
import { firstVisit, FIRST_VISIT_BOUND } from '../../tests/first_visit.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const args = process.argv.slice(2);
const at = args.indexOf('--loads');
const loads = at >= 0 ? Number(args.splice(at, 2)[1]) : 9;
const pages = args.map((p) => resolve(p));
if (!pages.length || !(loads > 0)) {
  console.error('usage: node bench/web/bench.mjs [--loads N] PAGE_DIR...');
  process.exit(2);
}
const from = (dir) => createRequire(join(resolve(dir), 'package.json'));
// An ES module, which Node.js 18 (Debian 12's) imports but cannot require.
const puppeteer = await import(pathToFileURL(from(process.env.CUPSIZE_WEB_DEPS ?? join(repo, 'web')).resolve('puppeteer-core')).href);
const benchDeps = from(process.env.CUPSIZE_BENCH_DEPS ?? join(repo, 'bench/web'));
const load = async (name) => import(pathToFileURL(benchDeps.resolve(name)).href);
const [firstPrompt, secondPrompt] = readFileSync(join(repo, 'tests/golden/prompts.txt'), 'utf8').split('\n');
let missed = 0;
const held = (ok) => {
  if (!ok) missed++;
  return ok ? 'met' : 'MISSED';
};

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const load3 = () => loadavg().map((l) => l.toFixed(1)).join(' ');

function files(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(join(dir, e.name)) : /\.(gz|br)$|^\./.test(e.name) ? [] : [join(dir, e.name)],
  );
}

const browser = await launch(puppeteer);

// Lighthouse's mobile network: 1.6 Mbit/s down, 750 kbit/s up, 150 ms.
const slow4g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

const desktop = { width: 900, height: 1000 };
const phone = { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// One cold load: a fresh profile (no cache, no service worker), the CPU
// slowed by rate, the network as given (else the local one), on a desktop
// unless another viewport is given; resolves to the milliseconds from
// navigation to the first prompt on the screen.
async function cold(origin, rate, network = null, { settle = false, viewport = desktop } = {}) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.setViewport(viewport);
    const cdp = await tab.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    if (network) await cdp.send('Network.emulateNetworkConditions', network);
    await tab.evaluateOnNewDocument((prompt) => {
      new MutationObserver((_, observer) => {
        if (document.body?.textContent.includes(prompt)) {
          window.firstPromptAt = performance.now();
          observer.disconnect();
        }
      }).observe(document, { subtree: true, childList: true, characterData: true });
    }, firstPrompt);
    await tab.goto(`${origin}/`);
    const at = await tab.waitForFunction(() => window.firstPromptAt, { timeout: 60000 });
    const ms = await at.jsonValue();
    // For the bytes, what the page fetches for later is let finish: a service
    // worker (registered a few seconds after the load) and its cache.
    if (settle) {
      await tab.evaluate(() =>
        Promise.race([navigator.serviceWorker?.ready, new Promise((ok) => setTimeout(ok, 10000))]),
      );
      await new Promise((ok) => setTimeout(ok, 500));
    }
    return ms;
  } finally {
    await context.close();
  }
}

// Bytes: each file, and what one first visit sent with each encoding.
for (const page of pages) {
  const sent = {};
  for (const encodings of [['gzip'], ['br', 'gzip']]) {
    const host = await serve(page, { encodings });
    await cold(host.origin, 1, null, { settle: true });
    sent[encodings[0]] = host.log;
    await host.close();
  }
  const asked = new Set(sent.gzip.filter((r) => r.status === 200).map((r) => r.path.replace(/\/$/, '/index.html')));
  console.log(`web page ${page}`);
  console.log(`  ${'file'.padEnd(28)} ${'raw'.padStart(9)} ${'gzip'.padStart(9)} ${'brotli'.padStart(9)}  first visit`);
  for (const f of files(page).sort()) {
    // The copies beside it where the build wrote them, else gzip -9 and brotli -q 11.
    const body = readFileSync(f);
    const gz = existsSync(`${f}.gz`) ? statSync(`${f}.gz`).size : gzipSync(body, { level: 9 }).length;
    const br = existsSync(`${f}.br`)
      ? statSync(`${f}.br`).size
      : brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    const name = `/${relative(page, f)}`;
    console.log(`  ${name.slice(1).padEnd(28)} ${String(statSync(f).size).padStart(9)} ${String(gz).padStart(9)} ${String(br).padStart(9)}  ${asked.has(name) ? 'yes' : ''}`);
  }
  for (const [encoding, log] of Object.entries(sent)) {
    const total = log.reduce((n, r) => n + r.bytes, 0);
    const detail = log
      .map((r) => `${r.path} ${r.status === 200 ? r.bytes : r.status}${r.encoding ? ` ${r.encoding}` : ''}`)
      .join(', ');
    console.log(`  first visit, ${encoding === 'gzip' ? 'gzip only' : 'brotli where accepted'}: ${total} bytes (${kb(total)}) in ${log.length} responses: ${detail}`);
  }
  for (const [way, viewport] of [['desktop', desktop], ['phone', phone]]) {
    const host = await serve(page, { encodings: ['gzip'] });
    await cold(host.origin, 1, null, { settle: true, viewport });
    const { total, sizes } = firstVisit(page, host.log);
    await host.close();
    const each = sizes.map(([p, n]) => `${p} ${n}`).join(', ');
    console.log(`  first visit on a ${way}, each file gzipped at level 9: ${total} bytes (${each}), bound ${FIRST_VISIT_BOUND}: ${held(total <= FIRST_VISIT_BOUND)}`);
  }
}

// Time to the first prompt; timings depend on what else the machine runs,
// and its load is shown with them.
{
  const hosts = await Promise.all(pages.map((page) => serve(page)));
  for (const [rate, network, what, viewport] of [[1, null, ''], [4, null, ''], [4, slow4g, ', slow 4G network'],
    [4, slow4g, ', slow 4G network, a phone held upright', phone]]) {
    const times = pages.map(() => []);
    console.log(`first prompt, CPU ${rate}x${what} (load average ${load3()}):`);
    for (let i = 0; i < loads; i++) {
      for (const [k, host] of hosts.entries()) times[k].push(await cold(host.origin, rate, network, { viewport }));
    }
    for (const [k, page] of pages.entries()) {
      const t = times[k];
      console.log(`  ${page}: median ${median(t).toFixed(0)} ms of ${loads} cold loads (${t.map((x) => x.toFixed(0)).join(' ')})`);
    }
  }
  await Promise.all(hosts.map((h) => h.close()));
}
// A paste of n characters, one line, then Enter, in a fresh profile on the
// viewport given: into the field where it takes the keys, as the browser
// inserts a paste (one input event of all of it), else into the terminal, as
// xterm.js takes a paste event. Resolves to the milliseconds until the screen
// shows it after the prompt, until the program has answered it with the next
// prompt, shown too, and of the longest task from the paste to the answer
// (Chromium's long-task timing, which tells of those over 50 ms); null where
// the page has not answered in PASTE_WAIT ms.
const PASTE_WAIT = 60000;
async function pasted(origin, viewport, n) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.setViewport(viewport);
    await tab.goto(`${origin}/`);
    await tab.waitForFunction((p) => window.cupsize?.output.includes(p), { timeout: 60000 }, firstPrompt);
    await tab.evaluate(() => window.cupsize.shown());
    const run = tab.evaluate(async (n, next) => {
      let longest = 0;
      new PerformanceObserver((list) => list.getEntries().forEach((e) => (longest = Math.max(longest, e.duration))))
        .observe({ type: 'longtask' });
      const field = document.body.dataset.typing === 'field';
      const start = performance.now();
      if (field) {
        document.getElementById('field').focus();
        document.execCommand('insertText', false, '8'.repeat(n));
      } else {
        const data = new DataTransfer();
        data.setData('text/plain', '8'.repeat(n));
        document.querySelector('.xterm-helper-textarea')
          .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      }
      await window.cupsize.shown();
      const shown = performance.now();
      if (field) document.getElementById('answer').requestSubmit();
      else {
        document.querySelector('.xterm-helper-textarea')
          .dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', keyCode: 13, bubbles: true, cancelable: true }));
      }
      while (!window.cupsize.output.includes(next)) await new Promise((ok) => setTimeout(ok, 5));
      await window.cupsize.shown();
      const answered = performance.now();
      await new Promise((ok) => setTimeout(ok, 100));  // the last long task told
      return { shown: shown - start, answered: answered - shown, longest };
    }, n, secondPrompt);
    return await Promise.race([run, new Promise((ok) => setTimeout(() => ok(null), PASTE_WAIT))]);
  } finally {
    await context.close();
  }
}

// Each paste three times, the pages in turn; the median of each time, the
// longest task of all.
{
  const hosts = await Promise.all(pages.map((page) => serve(page)));
  for (const [n, bounds] of [[20000, [250, 250, 250]], [1 << 20, [null, null, 1000, 5000]]]) {
    for (const [way, viewport] of [['a desktop, the terminal', desktop], ['a phone held upright, the field', phone]]) {
      const runs = pages.map(() => []);
      console.log(`a paste of ${n} characters on ${way}, then Enter (load average ${load3()}):`);
      for (let i = 0; i < 3; i++) {
        for (const [k, host] of hosts.entries()) if (runs[k].at(-1) !== null) runs[k].push(await pasted(host.origin, viewport, n));
      }
      for (const [k, page] of pages.entries()) {
        if (runs[k].includes(null)) {
          console.log(`  ${page}: no answer within ${PASTE_WAIT / 1000} s: ${held(false)}`);
          continue;
        }
        const [shown, answered] = ['shown', 'answered'].map((m) => median(runs[k].map((r) => r[m])));
        const longest = Math.max(...runs[k].map((r) => r.longest));
        const [toShow, toAnswer, toBlock, total] = bounds;
        const ok = (!toShow || shown <= toShow) && (!toAnswer || answered <= toAnswer) && longest <= toBlock &&
          (!total || shown + answered <= total);
        const limits = total ? `a longest task of ${toBlock} ms, ${total} ms in all` : `${toShow}, ${toAnswer} and ${toBlock} ms`;
        console.log(`  ${page}: shown in ${shown.toFixed(0)} ms, answered ${answered.toFixed(0)} ms later, longest task ` +
          `${longest.toFixed(0)} ms (medians of ${runs[k].length}; ${runs[k].map((r) => `${r.shown.toFixed(0)}+${r.answered.toFixed(0)}`).join(' ')}); ` +
          `bounds ${limits}: ${held(ok)}`);
      }
    }
  }
  await Promise.all(hosts.map((h) => h.close()));
}
await browser.close();

// Lighthouse, mobile.
{
  const { default: lighthouse } = await load('lighthouse');
  const launcher = await load('chrome-launcher');
  const hosts = await Promise.all(pages.map((page) => serve(page)));
  const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
  const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
    'cumulative-layout-shift', 'speed-index'];
  const runs = pages.map(() => []);
  console.log(`Lighthouse, mobile (load average ${load3()}):`);
  for (let i = 0; i < 5; i++) {
    for (const [k, host] of hosts.entries()) {
      const chrome = await launcher.launch({
        chromePath: chromium,
        chromeFlags: ['--headless=new', ...chromiumFlags],
      });
      try {
        const { lhr } = await lighthouse(`${host.origin}/`, {
          port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: categories,
        });
        runs[k].push(lhr);
      } finally {
        await chrome.kill();
      }
    }
  }
  await Promise.all(hosts.map((h) => h.close()));
  for (const [k, page] of pages.entries()) {
    const score = (r, c) => Math.round(r.categories[c].score * 100);
    const medians = categories.map((c) => median(runs[k].map((r) => score(r, c))));
    const tbt = median(runs[k].map((r) => r.audits['total-blocking-time'].numericValue));
    const legible = runs[k].map((r) => r.audits['font-size']);
    const fonts = legible.every((a) => a.score === 1) ? 'passed in every run' : `failed: ${legible.map((a) => a.displayValue || a.score).join(' / ')}`;
    const scores = categories.map((c, i) => `${c} ${medians[i]}`);
    const bounds = held(medians[0] >= 95 && medians.slice(1).every((m) => m === 100) && tbt <= 200);
    console.log(`  ${page}: Lighthouse ${runs[k][0].lighthouseVersion}, median of ${runs[k].length}: ${scores.join(', ')}; total blocking time ${tbt.toFixed(0)} ms; legible font sizes ${fonts}; bounds (95, 100, 100, 100, 200 ms) ${bounds}`);
    console.log(`    performance in each run: ${runs[k].map((r) => score(r, 'performance')).join(' ')}`);
    const middle = [...runs[k]].sort((a, b) => score(a, 'performance') - score(b, 'performance'))[2];
    console.log(`    its middle run: ${metrics.map((m) => `${m} ${middle.audits[m].displayValue}`).join(', ')}`);
    for (const c of categories.slice(1)) {
      const failed = middle.categories[c].auditRefs
        .filter((a) => a.weight > 0 && middle.audits[a.id].score !== null && middle.audits[a.id].score < 1)
        .map((a) => a.id);
      if (failed.length) console.log(`    ${c} lost on: ${failed.join(', ')}`);
    }
  }
}
if (missed) {
  console.log(`${missed} bound(s) MISSED`);
  process.exit(1);
}
