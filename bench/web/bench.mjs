// The web page's weight and speed, from a local server that compresses as a
// static host does (tools/serve-web.mjs), in the system's Chromium:
// - each file's bytes, raw, gzipped and in brotli, and what a first visit
//   transfers, with gzip alone and with brotli;
// - the time from navigation to the first prompt on the screen, the median
//   of cold loads (a fresh profile each), at normal CPU speed and at 4x CPU
//   throttling;
// - the Lighthouse scores, mobile profile (its simulated slow 4G and 4x
//   slower CPU), the median of five runs.
// A measurement, not a test: nothing here passes or fails.
//   node bench/web/bench.mjs PAGE_DIR [LOADS]
// The page's packages (puppeteer-core) are found in CUPSIZE_WEB_DEPS, and
// Lighthouse in CUPSIZE_BENCH_DEPS: the folders holding their node_modules.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { loadavg } from 'node:os';
import { createRequire } from 'node:module';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { serve } from '../../tools/serve-web.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const [pageArg, loadsArg] = process.argv.slice(2);
if (!pageArg) {
  console.error('usage: node bench/web/bench.mjs PAGE_DIR [LOADS]');
  process.exit(2);
}
const page = resolve(pageArg);
const loads = Number(loadsArg ?? 9);
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const from = (dir) => createRequire(join(resolve(dir), 'package.json'));
const puppeteer = from(process.env.CUPSIZE_WEB_DEPS ?? join(repo, 'web'))('puppeteer-core');
const benchDeps = from(process.env.CUPSIZE_BENCH_DEPS ?? join(repo, 'bench/web'));
const load = async (name) => import(pathToFileURL(benchDeps.resolve(name)).href);
const firstPrompt = readFileSync(join(repo, 'tests/golden/prompts.txt'), 'utf8').split('\n')[0];

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

function files(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(join(dir, e.name)) : /\.(gz|br)$/.test(e.name) ? [] : [join(dir, e.name)],
  );
}

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

// One cold load: a fresh profile, the CPU slowed by rate; resolves to the
// milliseconds from navigation to the first prompt on the screen.
async function cold(origin, rate) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.setViewport({ width: 900, height: 1000 });
    const cdp = await tab.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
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
    // Whatever the page fetches for later (a service worker's cache) is let finish.
    await tab.evaluate(() =>
      navigator.serviceWorker?.getRegistration().then((r) => r && navigator.serviceWorker.ready),
    );
    await new Promise((ok) => setTimeout(ok, 500));
    return ms;
  } finally {
    await context.close();
  }
}

// Bytes: each file, and what one first visit sent with each encoding.
const sent = {};
for (const encodings of [['gzip'], ['br', 'gzip']]) {
  const host = await serve(page, { encodings });
  await cold(host.origin, 1);
  sent[encodings[0]] = host.log;
  await host.close();
}
const asked = new Set(sent.gzip.filter((r) => r.status === 200).map((r) => r.path.replace(/\/$/, '/index.html')));
// Timings depend on what else the machine runs: its load is shown with them.
console.log(`web page ${page} (load average ${loadavg().map((l) => l.toFixed(1)).join(' ')})`);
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

// Time to the first prompt.
{
  const host = await serve(page);
  for (const rate of [1, 4]) {
    const times = [];
    for (let i = 0; i < loads; i++) times.push(await cold(host.origin, rate));
    console.log(`  first prompt, CPU ${rate}x: median ${median(times).toFixed(0)} ms of ${loads} cold loads (${times.map((t) => t.toFixed(0)).join(' ')})`);
  }
  await host.close();
}
await browser.close();

// Lighthouse, mobile.
{
  const { default: lighthouse } = await load('lighthouse');
  const launcher = await load('chrome-launcher');
  const host = await serve(page);
  const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
  const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
    'cumulative-layout-shift', 'speed-index'];
  const runs = [];
  for (let i = 0; i < 5; i++) {
    const chrome = await launcher.launch({
      chromePath: chromium,
      chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run'],
    });
    try {
      const { lhr } = await lighthouse(`${host.origin}/`, {
        port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: categories,
      });
      runs.push(lhr);
    } finally {
      await chrome.kill();
    }
  }
  await host.close();
  const scores = categories.map((c) => `${c} ${median(runs.map((r) => Math.round(r.categories[c].score * 100)))}`);
  console.log(`  Lighthouse ${runs[0].lighthouseVersion}, mobile, median of ${runs.length}: ${scores.join(', ')}`);
  const middle = [...runs].sort((a, b) => a.categories.performance.score - b.categories.performance.score)[2];
  console.log(`    performance in each run: ${runs.map((r) => Math.round(r.categories.performance.score * 100)).join(' ')}`);
  console.log(`    its middle run: ${metrics.map((m) => `${m} ${middle.audits[m].displayValue}`).join(', ')}`);
  for (const c of categories.slice(1)) {
    const failed = middle.categories[c].auditRefs
      .filter((a) => a.weight > 0 && middle.audits[a.id].score !== null && middle.audits[a.id].score < 1)
      .map((a) => a.id);
    if (failed.length) console.log(`    ${c} lost on: ${failed.join(', ')}`);
  }
}
