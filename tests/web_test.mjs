// The web page in a real headless Chromium: the pipe transcript table typed
// into the terminal, the screen read back from its rows, input-method text,
// paste, Backspace, Ctrl+D and Ctrl+C, the status line and the restart
// button, a phone-sized screen, no request beyond the page's own server, and
// the page opened from file://. Takes a screenshot for the README.
//   node tests/web_test.mjs PAGE_DIR CASES_JSON GOLDEN_DIR SCREENSHOT
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { extname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const require = createRequire(resolve(process.env.CUPSIZE_WEB_DEPS ?? new URL('../web', import.meta.url).pathname, 'package.json'));
const puppeteer = require('puppeteer-core');

const [pageDir, casesPath, golden, screenshot] = process.argv.slice(2).map((p) => resolve(p));
const cases = JSON.parse(readFileSync(casesPath, 'utf8'));
const prompts = readFileSync(join(golden, 'prompts.txt'), 'utf8').split('\n').slice(0, 3);
const squares = readFileSync(join(golden, 'banner.txt'), 'utf8').split('\n')[0];
const clearing = '\x1b[H\x1b[2J\x1b[3J';
const decode = (bytes) => new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(bytes));

let failures = 0;
function check(ok, what, detail = '') {
  if (!ok) {
    failures++;
    console.log(`FAIL: ${what}${detail ? `\n${detail}` : ''}`);
  }
}

// The page from a static server on 127.0.0.1; every request that goes
// anywhere else is recorded and refused.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png' };
const server = createServer((req, res) => {
  const path = join(pageDir, new URL(req.url, 'http://x').pathname.replace(/\/$/, '/index.html'));
  try {
    const body = readFileSync(path);
    res.writeHead(200, { 'content-type': types[extname(path)] || 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const elsewhere = [];

async function open(url = `${origin}/`, viewport = { width: 900, height: 1000 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    if (r.url().startsWith(origin) || r.url().startsWith('file:') || r.url().startsWith('data:')) r.continue();
    else elsewhere.push(r.url()), r.abort();
  });
  page.on('pageerror', (e) => check(false, 'no error on the page', e.message));
  await page.goto(url);
  await waitFor(page, 1);
  return page;
}

const output = (page) => page.evaluate(() => window.cupsize.output);
const ended = (page) => page.evaluate(() => document.getElementById('status').dataset.exit);
// The terminal's rows as the page shows them, once it has shown all output.
const rows = (page) =>
  page.evaluate(async () => {
    await window.cupsize.shown();
    return [...document.querySelectorAll('.xterm-rows > div')].map((d) => d.textContent.trimEnd());
  });

function count(text) {
  let n = 0;
  for (const p of prompts) n += text.split(p).length - 1;
  return n;
}

// Waits until the program has shown its n-th prompt, or has ended.
async function waitFor(page, n) {
  await page.waitForFunction(
    (n, prompts) => {
      const out = window.cupsize.output;
      let k = 0;
      for (const p of prompts) k += out.split(p).length - 1;
      return k >= n || document.getElementById('status').dataset.exit !== undefined;
    },
    { timeout: 20000 },
    n,
    prompts,
  );
}

// Types text as keys, and anything outside ASCII as an input method commits it.
async function type(page, text) {
  for (const run of text.match(/[\x20-\x7e]+|[^\x20-\x7e]+/gu) || []) {
    if (/^[\x20-\x7e]/.test(run)) await page.keyboard.type(run);
    else await page.keyboard.sendCharacter(run);
  }
}

// Answers the prompts in turn, each once it is shown.
async function answer(page, ...lines) {
  const shown = count(await output(page));
  for (const [k, line] of lines.entries()) {
    await waitFor(page, shown + k);
    await type(page, line);
    await page.keyboard.press('Enter');
  }
  await waitFor(page, shown + lines.length);
}

async function ctrl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

async function finish(page) {
  await page.waitForFunction(() => document.getElementById('status').dataset.exit !== undefined, {
    timeout: 20000,
  });
  return Number(await ended(page));
}

// What a terminal shows of the program's output with the typed answers
// echoed after their prompts: the lines after the last clearing.
function screenOf(out, answers) {
  let shown = '';
  let i = 0;
  let rest = out;
  for (;;) {
    let at = -1;
    let p = null;
    for (const q of prompts) {
      const k = rest.indexOf(q);
      if (k >= 0 && (at < 0 || k < at)) (at = k), (p = q);
    }
    if (at < 0) break;
    shown += rest.slice(0, at + p.length);
    rest = rest.slice(at + p.length);
    if (i < answers.length) shown += answers[i++];
  }
  shown += rest;
  return shown.slice(shown.lastIndexOf(clearing) + clearing.length).split('\n').map((l) => l.trimEnd());
}

// The transcript table, each case that can be typed.
let typed = 0;
for (const c of cases) {
  let input;
  try {
    input = decode(c.input);
  } catch {
    continue;  // bytes that are not text cannot be typed
  }
  // eslint-disable-next-line no-control-regex -- the control characters are what it looks for
  if (/[\x00-\x09\x0b-\x1f\x7f]/.test(input)) continue;  // control characters and CR
  typed++;
  const page = await open();
  const lines = input.split('\n');
  const last = lines.pop();  // typed without a line end, then Ctrl+D
  const answers = [];
  for (const [k, line] of lines.entries()) {
    await waitFor(page, k + 1);
    if (await ended(page)) break;
    await type(page, line);
    await page.keyboard.press('Enter');
    answers.push(line + '\n');
  }
  if (!(await ended(page)) && last) {
    await waitFor(page, lines.length + 1);
    await type(page, last);
    await ctrl(page, 'd');
    answers.push(last);
  }
  // Then the end of input, as often as the program still reads.
  for (let k = 0; k < 3 && !(await ended(page)); k++) {
    await new Promise((ok) => setTimeout(ok, 100));
    if (!(await ended(page))) await ctrl(page, 'd');
  }
  const status = await finish(page);
  const out = decode(c.out);
  const want = out.split(squares + '\n').join(clearing + squares + '\n');
  check(status === c.status, `${c.name}: status`, `${status}, want ${c.status}`);
  check((await output(page)) === want, `${c.name}: what the program wrote`,
    JSON.stringify(await output(page)) + '\nwant ' + JSON.stringify(want));
  const screen = screenOf(want, answers);
  const got = (await rows(page)).slice(0, screen.length);
  check(JSON.stringify(got) === JSON.stringify(screen), `${c.name}: the screen`,
    got.join('\n') + '\n--- want ---\n' + screen.join('\n'));
  await page.close();
}
check(typed >= 30, 'most of the table can be typed', `${typed} of ${cases.length}`);

// Backspace takes back characters, narrow and wide; a paste is typed text.
{
  const page = await open();
  await type(page, '855');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Enter');
  await waitFor(page, 2);
  await type(page, '７５５');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Enter');
  await waitFor(page, 3);
  const r = await rows(page);
  check(r.includes(prompts[0] + '85'), 'Backspace at the first prompt', r.join('\n'));
  check(r.includes(prompts[1] + '７５'), 'Backspace over a full-width digit', r.join('\n'));
  check(r.includes('国际标准为75.0A'), 'the answers after Backspace', r.join('\n'));
  await type(page, 'y');
  await page.keyboard.press('Enter');
  await waitFor(page, 4);
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '90.5\n70.5\n');
    document.querySelector('.xterm-helper-textarea').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  await waitFor(page, 6);
  const after = await rows(page);
  check(after[0] === squares, 'y clears the screen', after.join('\n'));
  check(after.includes('国际标准为70.5E'), 'a pasted pair of answers', after.join('\n'));
  check((await ended(page)) === undefined, 'no status while the program runs');
  await type(page, 'n');
  await page.keyboard.press('Enter');
  check((await finish(page)) === 0, 'n ends with status 0');
  check(/结束/.test(await page.$eval('#status', (e) => e.textContent)), 'the status says the program ended');

  // The restart button: the program again, on a cleared screen.
  await page.click('#restart');
  await page.waitForFunction((p) => window.cupsize.output.includes(p), {}, prompts[0]);
  const fresh = await rows(page);
  check(fresh[0] === squares && !fresh.some((l) => l.includes('国际标准为')), 'restart clears the screen',
    fresh.join('\n'));
  check((await ended(page)) === undefined, 'restart clears the status');
  await ctrl(page, 'd');
  check((await finish(page)) === 1, 'Ctrl+D at the first prompt ends with status 1');
  await page.close();
}

// Ctrl+C at a prompt: the interrupt's status, as a shell gives it.
for (const before of [[], ['85']]) {
  const page = await open();
  await answer(page, ...before);
  await ctrl(page, 'c');
  check((await finish(page)) === 130, `Ctrl+C after ${before.length} answers ends with status 130`);
  check((await rows(page)).some((l) => l.endsWith('^C')), 'Ctrl+C is echoed');
  await page.close();
}

// A phone: 360 px wide. The terminal keeps its rows whole and scrolls
// sideways; a tap on it gives it the keyboard.
{
  const page = await open(`${origin}/`, { width: 360, height: 740, isMobile: true, hasTouch: true });
  await page.tap('#terminal');
  check(await page.evaluate(() => document.activeElement?.classList.contains('xterm-helper-textarea')),
    'a tap focuses the terminal');
  await answer(page, '85', '75');
  const r = await rows(page);
  check(r.includes('| 7.5cm | 10cm | 12.5cm | 15 cm | 17.5cm | 20 cm | 22.5cm |'), 'the table in whole rows at 360 px',
    r.join('\n'));
  const widths = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth,
    scroller: document.getElementById('scroller').scrollWidth,
    view: document.getElementById('scroller').clientWidth,
  }));
  check(widths.page <= 360 && widths.scroller > widths.view, 'the terminal scrolls sideways, the page does not',
    JSON.stringify(widths));
  check(await page.evaluate(() => !!document.querySelector('meta[name=viewport]')), 'a viewport meta tag');
  await page.close();
}

// From file://, with the program inside the bundle.
{
  const page = await open(pathToFileURL(join(pageDir, 'index.html')).href);
  await answer(page, '85', '75');
  check((await rows(page)).includes('转换英寸为34A'), 'the page from file://');
  await page.close();
}

// The screenshot for the README: a whole calculation with CJK fonts.
{
  const page = await open(`${origin}/`, { width: 800, height: 900 });
  await answer(page, '９０.５', '７０.５');
  await rows(page);
  await page.screenshot({ path: screenshot, fullPage: true });
  await page.close();
}

check(elsewhere.length === 0, 'no request beyond the page itself', elsewhere.join('\n'));
await browser.close();
server.close();
console.log(failures ? `${failures} failed` : `web page: all checks passed (${typed} transcripts typed)`);
process.exit(failures ? 1 : 0);
