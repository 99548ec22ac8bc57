// The web page in a real browser, with node's test runner: the pipe
// transcript table typed into the page, both into the terminal (a desktop),
// its rows compared with what a terminal of the fitted width shows, and into
// the answer field (a phone held upright), the page's own view of the
// dialogue compared line by line with the program's output; the text at a
// readable size within the width of phones held upright and sideways, a
// resize and a turn; Chinese characters two cells wide in the terminal where
// the machine has a font that draws them so; input-method text, paste,
// Backspace (after a Tab and over a wide character that wrapped too), Ctrl+D
// and Ctrl+C, and Ctrl+C that copies what is selected in the terminal;
// answers pasted ahead, each shown after its prompt; a long paste, 20 000
// characters and a megabyte; the live region, watched while answers are
// typed, the accessibility tree and axe-core; the status line, its words at
// the end, and the restart button; the view's scroll bar dark; the bounded
// test hook; no request beyond the page's own server, and the page opened
// from file://; a page that cannot start, which says why; the page's content
// policy, without a violation in a pass. Takes
// the screenshots for the README: a desktop, and a phone upright with the
// result (SCREENSHOT with -phone before .png). The browser is Chromium,
// Firefox or WebKitGTK, as CUPSIZE_WEB_ENGINE says (tests/engines.mjs); a
// test that needs what only Chromium's DevTools protocol does is Chromium's
// alone.
//   node tests/web_test.mjs PAGE_DIR GOLDEN_DIR SCREENSHOT
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, test as nodeTest } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { engine, launch, watch } from './engines.mjs';
import { serve } from '../tools/serve-web.mjs';
import { loadCases, piece } from './cases.mjs';
import { eastAsianWide } from './east_asian_wide.mjs';
import { rows, shows } from './page_rows.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(process.env.CUPSIZE_WEB_DEPS ?? join(here, '../web'), 'package.json'));
// axe-core, run as the browser's protocol runs a script: the page's policy
// refuses the text of a script element.
const axeSource = require.resolve('axe-core/axe.min.js');
const axeText = readFileSync(axeSource, 'utf8');

const [pageDir, golden, screenshot] = process.argv.slice(2).map((p) => resolve(p));
// CUPSIZE_WEB_PART=desktop or phone runs that way's transcript table alone,
// rest every other test, so that ctest can run the three side by side; parts
// joined by commas run together; unset, all of them run.
const parts = process.env.CUPSIZE_WEB_PART?.split(',');
const inPart = (name) => !parts || parts.includes(name);
// only: why the browser cannot run the test, or nothing where it can.
const test = (name, fn, only) => nodeTest(name, { skip: !inPart('rest') || only || false }, fn);
// The screen texts are the golden files': each file as its lines.
const goldenLines = (name) => readFileSync(join(golden, name), 'utf8').replace(/\n$/, '').split('\n');
const prompts = goldenLines('prompts.txt');
// The banner: a drawing, which has no words, then the title bar.
const banner = goldenLines('banner.txt');
const squares = banner[0];
const [heading, international] = goldenLines('result.txt');
const [refusal] = goldenLines('refusals.txt');
const sheet = goldenLines('sheet.txt');
// The worked example's result lines, for the answers 85 and 75.
const [workedInternational, workedInch] = [piece('worked_international'), piece('worked_inch')];
const cellsOf = (line) => /^\|(.*)\|\s*$/.exec(line)?.[1].split('|').map((c) => c.trim());
const tableRow = sheet.findLast(cellsOf);  // the difference of each cup
const clearing = '\x1b[H\x1b[2J\x1b[3J';
const decode = (bytes) => new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(bytes));

const cases = loadCases();

// The page from a static server on 127.0.0.1, as a host serves it; every
// request that goes anywhere else is recorded and refused.
const host = await serve(pageDir);
const { origin } = host;

const browser = await launch(require);
// Only Chromium's DevTools protocol composes input-method text and emulates a
// touch screen as (pointer: coarse) sees it.
const devtools = engine.devtools ? null : `${engine.name}: the DevTools protocol is Chromium's`;
const touch = engine.touch ? null : `${engine.name}: no touch screen that (pointer: coarse) sees`;
after(async () => {
  await browser.close();
  await host.close();
});

// The two ways of typing, each on the screen it is made for: into the
// terminal on a desktop, into the answer field on a phone.
const desktop = { name: 'desktop', viewport: { width: 900, height: 1000 }, focus: '.xterm-helper-textarea' };
const phone = {
  name: 'phone',
  viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  focus: '#field',
};
const sideways = { ...phone, name: 'phone sideways', viewport: { ...phone.viewport, width: 740, height: 360 } };

// The page of url in a new tab of on, a browser, at the way's size.
async function open(way = desktop, url = `${origin}/`, on = browser) {
  const page = await on.newPage();
  await page.setViewport(way.viewport);
  await watch(page, new URL(url).protocol === 'file:' ? origin : new URL(url).origin);
  await page.goto(url);
  await waitFor(page, 1);
  await page.evaluate(() => window.cupsize.shown());
  return page;
}

// Every page a test opens ends here: no error on it, no request beyond the
// page's own server; kept, it stays open.
async function close(page, { keep = false } = {}) {
  await page.settle();
  assert.deepEqual(page.errors, [], 'no error on the page');
  assert.deepEqual(page.elsewhere, [], 'no request beyond the page itself');
  if (!keep) await page.close();
}

const output = (page) => page.evaluate(() => window.cupsize.output);
const ended = (page) => page.evaluate(() => document.getElementById('status').dataset.exit);
// What the status line says once the program has ended, by its status: in
// words, with no number.
const endings = { 0: '程序已结束。', 1: '输入已结束（Ctrl+D），程序已退出。', 130: '程序已被 Ctrl+C 中断。' };
const said = (page) => page.$eval('#status', (s) => s.textContent);
const viewOf = (page) => page.evaluate(() => window.cupsize.view());
const focused = (page) =>
  page.evaluate(() => (document.activeElement?.id ? `#${document.activeElement.id}` : `.${document.activeElement?.className}`));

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
// echoed after their prompts: the lines after the last clearing, with their
// trailing spaces, which wrap too.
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
  return shown.slice(shown.lastIndexOf(clearing) + clearing.length).split('\n');
}

// Those lines in a terminal of cols columns: a line that does not fit goes on
// in the next row, and a wide character (East Asian Wide and Fullwidth, two
// cells) that does not fit in what is left of a row goes there whole.
const isWide = (ch) => {
  const cp = ch.codePointAt(0);
  return eastAsianWide.some(([first, last]) => cp >= first && cp <= last);
};
function wrapped(lines, cols) {
  const out = [];
  for (const line of lines) {
    let row = '';
    let x = 0;
    for (const ch of line) {
      const w = isWide(ch) ? 2 : 1;
      if (x + w > cols) {
        out.push(row.trimEnd());
        row = '';
        x = 0;
      }
      row += ch;
      x += w;
    }
    out.push(row.trimEnd());
  }
  return out;
}

const cols = (page) => page.evaluate(() => window.cupsize.cols());

// Those lines as the page's own view shows them: each line as written, a
// table line as its cells, the table's rule lines as its borders; nothing of
// a last line not begun.
function inView(lines) {
  const out = [];
  for (const line of lines) {
    const cells = cellsOf(line);
    if (cells) out.push(`| ${cells.join(' | ')} |`);
    else if (!/^\+[-+]+\+\s*$/.test(line)) out.push(line);
  }
  if (out.at(-1) === '') out.pop();
  return out;
}

// The rows that show a screen of lines: from the top while they fit, else the
// last of them, as the terminal scrolls.
const showing = (r, screen) => (screen.length <= r.length ? r.slice(0, screen.length) : r);
const lastOf = (r, screen) => (screen.length <= r.length ? screen : screen.slice(-r.length));

// The transcript table, each case that can be typed, both ways: on a desktop
// the terminal, on a phone held upright the view, line by line.
for (const way of [desktop, phone]) {
  nodeTest(`the transcript table typed on a ${way.name}`, { skip: !inPart(way.name) }, async (t) => {
    // Chromium opens a page for each case. In Firefox and WebKitGTK, where a
    // page takes longer to open than most cases to type, each case after the
    // first runs in the page the case before ended, after its restart
    // button; a case that failed leaves its page, and the next opens one.
    const restarts = engine.id !== 'chromium';
    let kept = null;
    let typed = 0;
    for (const c of cases) {
      let input;
      try {
        input = decode(c.input);
      } catch {
        continue;  // bytes that are not text cannot be typed
      }
      if ([...input].some((ch) => (ch < ' ' && ch !== '\n') || ch === '\x7f')) continue;  // control characters and CR
      if (input.length > 1000) continue;  // too long to type key by key: the pipe tests have it
      typed++;
      await t.test(c.name, async () => {
        let page = kept;
        kept = null;
        if (page) {
          await page.click('#restart');
          await waitFor(page, 1);
          await page.evaluate(() => window.cupsize.shown());
        } else {
          page = await open(way);
        }
        assert.equal(await focused(page), way.focus, 'where the keys go');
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
        const want = decode(c.out).split(squares + '\n').join(clearing + squares + '\n');
        assert.equal(status, c.status, 'status');
        assert.equal(await said(page), endings[c.status], 'the status line');
        assert.equal(await output(page), want, 'what the program wrote');
        assert.equal(await page.evaluate(() => window.cupsize.input), answers.join(''), 'what the program read');
        const r = await rows(page);
        if (way === phone) {
          assert.equal(await viewOf(page), 'text', 'the view on a phone held upright');
          assert.deepEqual(r, inView(screenOf(want, answers)), 'the view');
        } else {
          const screen = wrapped(screenOf(want, answers), await cols(page));
          assert.deepEqual(showing(r, screen), lastOf(r, screen), 'the screen');
        }
        await close(page, { keep: restarts });
        if (restarts) kept = page;
      });
    }
    if (kept) await close(kept);
    assert.ok(typed >= 30, `most of the table can be typed: ${typed} of ${cases.length}`);
  });
}

// Pastes text (times over) into the element that selector finds, as the
// clipboard would. Gecko gives a paste event made by a script a clipboard of
// its own, empty: there the event holds the text given.
function paste(page, selector, text, times = 1) {
  return page.evaluate((selector, text, times) => {
    text = text.repeat(times);
    const data = new DataTransfer();
    data.setData('text/plain', text);
    const e = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
    if (e.clipboardData?.getData('text/plain') !== text) Object.defineProperty(e, 'clipboardData', { value: data });
    document.querySelector(selector).dispatchEvent(e);
  }, selector, text, times);
}

// A paste of text, times over, without a line end, where the keys go: into
// the field as the browser inserts a paste, in one piece (a paste event that
// a script makes inserts nothing); into the terminal as above.
function pasteText(page, text, times = 1) {
  return page.evaluate(async (text, times) => {
    if (document.body.dataset.typing !== 'field') return false;
    document.getElementById('field').focus();
    document.execCommand('insertText', false, text.repeat(times));
    return true;
  }, text, times).then((done) => done || paste(page, '.xterm-helper-textarea', text, times));
}

// Backspace takes back characters, narrow, wide and a Tab's cells; a paste is
// typed text; restart; Ctrl+D.
test('Backspace, a Tab, paste, restart and Ctrl+D in the terminal', async () => {
  const page = await open();
  await type(page, '855');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Enter');
  await waitFor(page, 2);
  await type(page, '７');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Backspace');
  await type(page, '５５');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Enter');
  await waitFor(page, 3);
  const r = await rows(page);
  assert.ok(r.includes(prompts[0] + '85'), `Backspace at the first prompt\n${r.join('\n')}`);
  assert.ok(r.includes(prompts[1] + '７５'), `Backspace over a Tab and a full-width digit\n${r.join('\n')}`);
  assert.ok(r.includes(workedInternational), `the answers after Backspace\n${r.join('\n')}`);
  assert.equal(await page.evaluate(() => window.cupsize.input), '85\n７５\n', 'the lines the program read');
  await type(page, 'y');
  await page.keyboard.press('Enter');
  await waitFor(page, 4);
  await paste(page, '.xterm-helper-textarea', '90.5\n70.5\n');
  await waitFor(page, 6);
  const again = await rows(page);
  assert.equal(again[0], squares, 'y clears the screen');
  assert.ok(again.includes(`${international}70.5E`), `a pasted pair of answers\n${again.join('\n')}`);
  assert.equal(await ended(page), undefined, 'no status while the program runs');
  await type(page, 'n');
  await page.keyboard.press('Enter');
  assert.equal(await finish(page), 0, 'n ends with status 0');
  assert.equal(await said(page), endings[0], 'the status says the program ended');
  assert.equal(await focused(page), '#restart', 'the restart button has the focus');

  // The restart button: the program again, on a cleared screen.
  await page.click('#restart');
  await page.waitForFunction((p) => window.cupsize.output.includes(p), {}, prompts[0]);
  const fresh = await rows(page);
  assert.ok(fresh[0] === squares && !fresh.some((l) => l.includes(international)), `restart clears the screen\n${fresh.join('\n')}`);
  assert.equal(await ended(page), undefined, 'restart clears the status');
  assert.equal(await focused(page), desktop.focus, 'the terminal has the keys again');
  await ctrl(page, 'd');
  assert.equal(await finish(page), 1, 'Ctrl+D at the first prompt ends with status 1');
  assert.equal(await said(page), endings[1], 'the status says the input ended');
  await close(page);
});

// Enter that ends the program, released a moment later, as a hand releases
// it; after the restart the first answer is text an input method inserts,
// and it reaches the program whole.
test('an input method\'s answer after a restart', async () => {
  const page = await open();
  await answer(page, '85', '75');
  await type(page, 'n');
  await page.keyboard.down('Enter');
  await page.waitForFunction(() => window.cupsize.input.endsWith('n\n'));
  await new Promise((ok) => setTimeout(ok, 200));
  await page.keyboard.up('Enter');
  assert.equal(await finish(page), 0);
  assert.equal(await focused(page), '#restart', 'the restart button has the focus');
  await page.click('#restart');
  await waitFor(page, 1);
  await page.evaluate(() => window.cupsize.shown());
  await page.keyboard.sendCharacter('８５');
  await page.keyboard.press('Enter');
  await waitFor(page, 2);
  assert.equal(await page.evaluate(() => window.cupsize.input), '８５\n', 'the line the program read');
  await close(page);
});

// Backspace over a wide character that wrapped to the next row, for want of
// one cell at the end of the row: the cells it took, on the next row, blank
// again, and the line without it.
test('Backspace over a wide character that wrapped', async () => {
  const page = await open();
  const n = await cols(page);
  const ones = n - 1 - (prompts[0].length * 2 - 1);  // the prompt's characters are wide but its colon
  assert.ok(ones > 0, `${n} columns`);
  await type(page, '1'.repeat(ones));
  await type(page, '８');
  await shows(page, '８');
  await page.keyboard.press('Backspace');
  let r = await rows(page);
  assert.ok(!r.some((l) => l.includes('８')), `the ８ leaves the screen\n${r.join('\n')}`);
  await type(page, '2');
  await page.keyboard.press('Enter');
  await waitFor(page, 2);
  assert.equal(await page.evaluate(() => window.cupsize.input), `${'1'.repeat(ones)}2\n`, 'the line without it');
  r = await rows(page);
  assert.ok(r.includes(`${prompts[0]}${'1'.repeat(ones)}2`), `the 2 in the cell the ８ left empty\n${r.join('\n')}`);
  await close(page);
});

// Where the machine has a monospace font whose Chinese characters are two of
// its Latin cells, the terminal draws each wide character on its screen to
// fill its two cells within a pixel, not as a narrower glyph with a gap after
// it, and the banner's ■, which the program counts one cell, in about one
// cell, not two. A character's width is its glyph's in the terminal's font,
// without the letter spacing by which xterm.js holds it to its cells.
const pairedFonts = ['Noto Sans Mono CJK SC', 'NSimSun'];
test('a Chinese character fills its two cells in the terminal', async (t) => {
  const page = await open();
  const got = await page.evaluate((names) => {
    // The font is there where its W is half its 中 whatever the fallback.
    const pen = document.createElement('canvas').getContext('2d');
    const paired = names.find((name) => ['serif', 'sans-serif'].every((fallback) => {
      pen.font = `100px '${name}', ${fallback}`;
      return Math.abs(pen.measureText('中').width - 2 * pen.measureText('W').width) < 0.5;
    }));
    if (!paired) return null;
    const rows = document.querySelector('.xterm-rows');
    const cell = rows.firstElementChild.getBoundingClientRect().width / window.cupsize.cols();
    const probe = document.createElement('span');
    probe.style.cssText = 'position: absolute; white-space: pre; letter-spacing: 0';
    rows.append(probe);
    const widths = [...new Set(rows.textContent)].filter((ch) => ch > '\x7f').map((ch) => {
      probe.textContent = ch.repeat(10);
      return [ch, probe.getBoundingClientRect().width / 10];
    });
    probe.remove();
    return { paired, cell, widths };
  }, pairedFonts);
  if (!got) {
    t.skip(`no monospace font here whose Chinese characters are two of its Latin cells (${pairedFonts.join(', ')})`);
  } else {
    const { cell, widths } = got;
    const say = (ch, w) => `${ch}: ${w.toFixed(2)} px, in cells of ${cell.toFixed(2)} px (${got.paired})`;
    assert.ok(widths.some(([ch]) => ch === '■') && widths.some(([ch]) => isWide(ch)), `■ and Chinese on the screen: ${widths}`);
    for (const [ch, w] of widths) {
      if (isWide(ch)) assert.ok(Math.abs(w - 2 * cell) <= 1, say(ch, w));
      else assert.equal(Math.round(w / cell), 1, say(ch, w));
    }
  }
  await close(page);
});

// The same on a phone, in the field: the browser edits the text, the terminal
// shows it as the echo would, and Enter, the button or y and n send it.
test('Backspace, paste, y and n in the field', async () => {
  const page = await open(phone);
  await page.evaluate(() => document.activeElement.blur());
  await page.tap('#scroller');
  assert.equal(await focused(page), '#field', 'a tap on the screen gives the field the keys');
  await type(page, '855');
  await page.keyboard.press('Backspace');
  let r = await rows(page);
  assert.ok(r.includes(prompts[0] + '85'), `what the field holds, echoed\n${r.join('\n')}`);
  await page.keyboard.press('Enter');
  await waitFor(page, 2);
  assert.equal(await page.$eval('#field', (f) => f.value), '', 'the field is empty for the next answer');
  await type(page, '７５５');
  await page.keyboard.press('Backspace');
  await page.click('#answer button[type=submit]');
  await waitFor(page, 3);
  r = await rows(page);
  assert.ok(r.includes(prompts[1] + '７５'), `Backspace over a full-width digit\n${r.join('\n')}`);
  assert.ok(r.includes(workedInternational), `the result\n${r.join('\n')}`);
  await page.tap('[data-line=y]');
  await waitFor(page, 4);
  await paste(page, '#field', '90.5\r\n70.5\r\n');
  await waitFor(page, 6);
  r = await rows(page);
  assert.equal(r[0], squares, 'the y button clears the screen');
  // Each line shows after the prompt that reads it.
  assert.ok(r.includes(prompts[0] + '90.5') && r.includes(prompts[1] + '70.5') && r.includes(`${international}70.5E`),
    `a pasted pair of answers\n${r.join('\n')}`);
  // Bare CRs, as an old Mac's clipboard holds them, end lines too.
  await page.tap('[data-line=y]');
  await waitFor(page, 7);
  await paste(page, '#field', '90.5\r70.5\r');
  await waitFor(page, 9);
  r = await rows(page);
  assert.ok(r.includes(prompts[0] + '90.5') && r.includes(`${international}70.5E`), `a paste of CR-ended lines\n${r.join('\n')}`);
  await type(page, 'yes');
  await page.tap('[data-line=n]');
  assert.equal(await finish(page), 0, 'the n button ends with status 0');
  assert.equal(await page.evaluate(() => window.cupsize.input), '85\n７５\ny\n90.5\n70.5\ny\n90.5\n70.5\nn\n',
    'the lines the program read');
  assert.ok((await rows(page)).includes(prompts[2] + 'n'), 'the button takes back what was typed before it');
  assert.ok(await page.$eval('#answer', (f) => f.hidden), 'no field once the program has ended');
  await close(page);
});

// What is pasted ahead of the prompts shows after the prompt that reads it,
// as the program reads it: in the terminal, two answers in one paste; in the
// field, an answer, y and the next two answers, which the cleared screen
// shows after their prompts; and what follows the last line end, after the
// prompt that waits for it.
test('answers pasted ahead show after their prompts', async () => {
  const page = await open();
  await paste(page, '.xterm-helper-textarea', '85\n75\n');
  await waitFor(page, 3);
  let r = await rows(page);
  assert.ok(r.includes(prompts[0] + '85') && r.includes(prompts[1] + '75') && !r.includes('75') && r.includes(workedInternational),
    `in the terminal, each answer after its prompt\n${r.join('\n')}`);
  await close(page);
  const small = await open(phone);
  await answer(small, '85');
  await paste(small, '#field', '75\ny\n90\n70\n');
  await waitFor(small, 6);
  r = await rows(small);
  assert.ok(r[0] === squares && r.includes(prompts[0] + '90') && r.includes(prompts[1] + '70') && r.includes(`${international}70.0E`),
    `in the field, the next pass's answers after their prompts\n${r.join('\n')}`);
  await paste(small, '#field', 'y\n85\n7');
  await waitFor(small, 8);
  assert.equal((await rows(small)).at(-1), `${prompts[1]}7`, 'what follows the last line end, after the prompt');
  assert.equal(await small.$eval('#field', (f) => f.value), '7', 'and in the field');
  await close(small);
});

// Text selected in the terminal, as a person drags the mouse over it: Ctrl+C
// copies it, as in the terminals of Windows and of editors, and the program
// runs on; the selection goes, and Ctrl+C with none interrupts. What the
// clipboard gets is what the copy event carries.
test('Ctrl+C copies what is selected in the terminal', async () => {
  const page = await open();
  await answer(page, '85', '75');
  await page.evaluate(() => {
    window.copied = [];
    document.addEventListener('copy', (e) => window.copied.push(e.clipboardData.getData('text/plain')));
  });
  await shows(page, workedInternational);
  const at = await page.evaluate((text) => {
    const row = [...document.querySelectorAll('.xterm-rows > div')].find((d) => d.textContent.startsWith(text));
    const r = row.getBoundingClientRect();
    const cell = document.querySelector('.xterm-screen').getBoundingClientRect().width / window.cupsize.cols();
    return { x: r.left + 1, y: r.top + r.height / 2, to: r.left + cell * (2 * text.length + 2) };
  }, workedInternational);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.move(at.to, at.y, { steps: 4 });
  await page.mouse.up();
  const selected = () => page.evaluate(() => document.querySelector('.xterm-selection')?.childElementCount ?? 0);
  assert.ok((await selected()) > 0, 'the row selected');
  await ctrl(page, 'c');
  await page.waitForFunction(() => window.copied.length > 0 || document.getElementById('status').dataset.exit !== undefined);
  assert.equal(await said(page), '程序运行中', 'no interrupt');
  assert.deepEqual(await page.evaluate(() => window.copied), [workedInternational], 'what is copied');
  await page.waitForFunction(() => !document.querySelector('.xterm-selection')?.childElementCount);
  assert.equal(await ended(page), undefined, 'the program runs on');
  assert.ok(!(await rows(page)).some((l) => l.includes('^C')), 'no ^C on the screen');
  await ctrl(page, 'c');
  assert.equal(await finish(page), 130, 'Ctrl+C without a selection interrupts');
  assert.ok((await rows(page)).includes(`${prompts[2]}^C`), 'at the prompt');
  assert.match(await page.$eval('header p', (p) => p.textContent), /选中文字时 Ctrl\+C 复制，否则中断程序。/, 'as the hint says');
  await close(page);
});

// A paste of one long line, into the terminal and into the field: the live
// region says nothing of it as it comes, and the view changes once for it,
// not once a character; the screen shows it whole after the prompt, and once
// it is entered the program answers. 20 000 characters, then a megabyte.
// (How soon, make bench-web measures.)
for (const way of [desktop, phone]) {
  test(`a long paste on a ${way.name}`, async () => {
    const page = await open(way);
    await page.evaluate(() => {
      window.changes = {};
      for (const id of ['log', 'view']) {
        window.changes[id] = 0;
        new MutationObserver((records) => (window.changes[id] += records.length))
          .observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
      }
    });
    for (const n of [20000, 1 << 20]) {
      await waitFor(page, 1);
      await page.evaluate(() => window.cupsize.shown());
      const asked = count(await output(page));
      await page.evaluate(() => Object.keys(window.changes).forEach((id) => (window.changes[id] = 0)));
      await pasteText(page, '8', n);
      await page.evaluate(() => window.cupsize.shown());
      const { log, view } = await page.evaluate(() => window.changes);
      assert.equal(log, 0, `${n}: the live region, as the paste comes`);
      if (way === phone) assert.ok(view <= 2, `${n}: the view changes once for it, not ${view} times`);
      // The paste whole after the prompt: in the view, its line; in the
      // terminal, the rows at the bottom, full of it, and the last as long
      // as the prompt and the paste leave it.
      const r = await rows(page);
      if (way === phone) {
        // WebKit's field holds at most 524 288 characters of it.
        const held = await page.$eval('#field', (f) => f.value.length);
        assert.ok(held === n || (engine.id === 'webkit' && held === 524288), `${n}: the field holds ${held}`);
        const line = r.at(-1);
        assert.deepEqual([line.length, line.startsWith(prompts[0]), /^8*$/.test(line.slice(prompts[0].length))],
          [prompts[0].length + held, true, true], `${n}: the paste whole after the prompt`);
      } else {
        const c = await cols(page);
        const last = (2 * prompts[0].length - 1 + n) % c || c;  // the prompt's characters are wide but its colon
        assert.deepEqual(r.slice(-3), ['8'.repeat(c), '8'.repeat(c), '8'.repeat(last)], `${n}: the paste after the prompt`);
      }
      await page.keyboard.press('Enter');
      await waitFor(page, asked + 1);
      const input = await page.evaluate(() => window.cupsize.input);
      assert.ok(input.endsWith(`${'8'.repeat(1000)}\n`), `${n}: the program read it`);
      assert.equal(await ended(page), undefined, `${n}: and asks on`);
      await answer(page, '75');
      assert.ok((await output(page)).includes(refusal), `${n}: the answer`);
      await answer(page, 'y');
    }
    await close(page);
  });
}

// The live region as a screen reader hears it, watched while answers are
// typed and entered: nothing key by key; an answer once it is entered, a text
// joined to its prompt; the next lines after it; each line once, nothing of
// it said again, changed or taken back.
for (const way of [desktop, phone]) {
  test(`the live region as answers are typed on a ${way.name}`, async () => {
    const page = await open(way);
    await page.evaluate(() => {
      window.heard = [];
      new MutationObserver((records) => {
        for (const r of records) {
          if (r.type === 'characterData') window.heard.push(`changed to ${r.target.data}`);
          for (const n of r.removedNodes) window.heard.push(`taken back: ${n.textContent}`);
          for (const n of r.addedNodes) window.heard.push(n.textContent);
        }
      }).observe(document.getElementById('log'), { childList: true, characterData: true, subtree: true });
    });
    const heard = async () => {
      await page.evaluate(() => window.cupsize.shown());
      return page.evaluate(() => window.heard.splice(0));
    };
    await type(page, '856');
    await page.keyboard.press('Backspace');
    await shows(page, `${prompts[0]}85`);
    assert.deepEqual(await heard(), [], 'nothing while the answer is typed');
    await page.keyboard.press('Enter');
    await waitFor(page, 2);
    assert.deepEqual(await heard(), ['85', prompts[1]], 'the answer once entered, then the next prompt');
    assert.deepEqual(await page.$eval('[role=log] p:nth-last-of-type(2)', (p) => [...p.childNodes].map((n) => n.textContent)),
      [prompts[0], '85'], 'the answer joined to its prompt');
    await answer(page, '75');
    const said = await heard();
    assert.equal(said[0], '75', 'the second answer');
    assert.ok(said.includes(workedInternational) && said.filter((t) => t === prompts[2]).length === 1, `the result, and the question once\n${said.join('\n')}`);
    assert.deepEqual(said.filter((t) => /^(changed to|taken back)/.test(t)), [], 'nothing changed or taken back');
    await close(page);
  });
}

// Ctrl+C at a prompt: the interrupt's status, as a shell gives it.
for (const way of [desktop, phone]) {
  for (const before of [[], ['85']]) {
    test(`Ctrl+C after ${before.length} answers on a ${way.name}`, async () => {
      const page = await open(way);
      await answer(page, ...before);
      await type(page, '7');
      await ctrl(page, 'c');
      assert.equal(await finish(page), 130, 'status 130');
      assert.equal(await said(page), endings[130], 'the status says Ctrl+C interrupted it');
      assert.ok((await rows(page)).some((l) => l.endsWith('7^C')), 'Ctrl+C is echoed');
      await close(page);
    });
  }
}

// Input-method text through the DevTools protocol, as a composition that is
// then committed, and as text committed at once: the line that reaches the
// program is exactly what was composed.
for (const way of [desktop, phone]) {
  test(`input-method text on a ${way.name}`, async () => {
    const page = await open(way);
    const cdp = await page.createCDPSession();
    await cdp.send('Input.imeSetComposition', { text: '８', selectionStart: 1, selectionEnd: 1 });
    await cdp.send('Input.imeSetComposition', { text: '８５', selectionStart: 2, selectionEnd: 2 });
    await cdp.send('Input.insertText', { text: '８５' });
    // xterm.js takes a committed composition a moment after it ends; a person
    // sees it echoed before pressing Enter, and so does the test.
    await shows(page, prompts[0] + '８５');
    await page.keyboard.press('Enter');
    await waitFor(page, 2);
    assert.equal(await page.evaluate(() => window.cupsize.input), '８５\n', 'the composed line');
    await cdp.send('Input.insertText', { text: '７５' });
    await shows(page, prompts[1] + '７５');
    await page.keyboard.press('Enter');
    await waitFor(page, 3);
    assert.equal(await page.evaluate(() => window.cupsize.input), '８５\n７５\n', 'the committed line');
    const r = await rows(page);
    assert.ok(r.includes(prompts[0] + '８５') && r.includes(prompts[1] + '７５'), `each shown once\n${r.join('\n')}`);
    assert.ok(r.includes(workedInternational), `the result\n${r.join('\n')}`);
    await close(page);
  }, devtools);
}

// Where a row of text is, and what is visible of the page: the row of the
// terminal, or the line or table row of the view, whichever shows.
const placed = (page, text) =>
  page.evaluate(async (text) => {
    await window.cupsize.shown();
    const view = window.cupsize.view() === 'text';
    // A table row of the view is its cells.
    const want = view ? text.replace(/^\| | \|$|\s+\|\s+/g, '') : text;
    const row = [...document.querySelectorAll(view ? '#view > p, #view tr' : '.xterm-rows > div')]
      .find((d) => d.textContent.includes(want));
    if (!row) return null;
    const range = document.createRange();
    range.selectNodeContents(row);
    const r = range.getBoundingClientRect();
    const v = window.visualViewport;
    return r.top >= 0 && r.left >= 0 && r.bottom <= v.height && r.right <= v.width;
  }, text);

// How the program's text is drawn: the smallest font of its text; where the
// view opens with the banner, its drawing, a picture named by the drawing's
// lines (its font, in pixels of the screen, as the page paints it; the
// columns its paint reaches and the columns it has; how far it reaches past
// the view; its pixels and the screen's pixels it takes; the colour of its
// solid paint and the view's), and its title bar, text (its font, the lines
// it takes and how far it reaches past its box); the elements that reach past
// the screen's right edge, the page's scroll width and the field's font.
const drawing = (page) =>
  page.evaluate((banner) => {
    const text = window.cupsize.view() === 'text';
    const all = [...document.querySelectorAll(text ? '#view p, #view th, #view td' : '.xterm-rows')];
    const right = document.documentElement.clientWidth;
    const px = (e) => parseFloat(getComputedStyle(e).fontSize);
    const view = document.getElementById('view');
    const art = text ? view.querySelector(':scope > [role=img]:first-child') : null;
    const title = art?.nextElementSibling;
    const opens = !!art && `${art.getAttribute('aria-label')}\n${title?.textContent}` === banner.join('\n');
    let picture = null;
    if (opens) {
      const g = art.getContext('2d');
      const { data } = g.getImageData(0, 0, art.width, art.height);
      let painted = 0;
      let solid = null;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i + 3]) painted = Math.max(painted, ((i / 4) % art.width) + 1);
        if (data[i + 3] === 255) solid ??= `rgb(${data[i]}, ${data[i + 1]}, ${data[i + 2]})`;
      }
      const box = art.getBoundingClientRect();
      const edge = view.getBoundingClientRect().right - view.clientLeft - parseFloat(getComputedStyle(view).paddingRight);
      picture = {
        font: parseFloat(g.font) / devicePixelRatio,
        painted,
        columns: art.width,
        over: box.right - edge,
        pixels: [art.width, art.height],
        screen: [box.width, box.height].map((n) => Math.round(n * devicePixelRatio)),
        colour: solid,
        viewColour: getComputedStyle(view).color,
      };
    }
    return {
      font: Math.min(...all.map(px)),
      banner: opens ? {
        picture,
        title: {
          font: px(title),
          lines: title.getBoundingClientRect().height / parseFloat(getComputedStyle(title).lineHeight),
          over: title.scrollWidth - title.clientWidth,
        },
      } : null,
      outside: all.filter((e) => e.getBoundingClientRect().right > right).map((e) => e.textContent),
      scroll: Math.max(document.documentElement.scrollWidth, document.body.scrollWidth),
      field: parseFloat(getComputedStyle(document.getElementById('field')).fontSize),
    };
  }, banner);

// How light the view's scroll bar is drawn, from 0 (black) to 255 (white), on
// average over its pixels; null where no bar takes room beside the view, as
// in the tests' Chromium, which hides them, and in WebKitGTK, whose bars
// show over the text only while it scrolls.
async function barShade(page) {
  const clip = await page.$eval('#view', (v) => {
    const r = v.getBoundingClientRect();
    const x = r.left + v.clientLeft + v.clientWidth;
    return { x, y: r.top + v.clientTop, width: r.right - x - v.clientLeft, height: v.clientHeight };
  });
  if (clip.width < 1) return null;
  const png = await page.screenshot({ clip, encoding: 'base64' });
  return page.evaluate(async (png) => {
    const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))]));
    const g = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const pixels = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let sum = 0;
    for (let i = 0; i < pixels.length; i += 4) sum += (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
    return sum / (pixels.length / 4);
  }, png);
}

const keyboardFor = (page) =>
  page.$eval('#field', (f) => ({
    inputmode: f.inputMode, enterkeyhint: f.enterKeyHint, label: f.labels[0]?.textContent,
    buttons: document.getElementById('yesno').hidden ? [] : [...document.querySelectorAll('#yesno [data-line]')].map((b) => b.dataset.line),
  }));

// Phones held upright and sideways: the whole table row and the result in
// view without scrolling, the page never wider than the screen, a readable
// font, and the keyboard each prompt asks for.
for (const way of [phone, sideways]) {
  test(`the page fits a ${way.name} (${way.viewport.width}x${way.viewport.height})`, async () => {
    const page = await open(way);
    const field = await page.$eval('#field', (f) => ({
      visible: f.offsetParent !== null,
      font: parseFloat(getComputedStyle(f).fontSize),
      attrs: ['autocomplete', 'autocorrect', 'autocapitalize', 'spellcheck'].map((a) => f.getAttribute(a)),
    }));
    assert.ok(field.visible, 'the field is shown');
    assert.ok(field.font >= 16, `the field's font is at least 16 px: ${field.font}`);
    assert.deepEqual(field.attrs, ['off', 'off', 'off', 'false'], 'no autocompletion, autocorrection or spelling');
    const girth = { inputmode: 'decimal', enterkeyhint: 'next', buttons: [] };
    assert.deepEqual(await keyboardFor(page), { ...girth, label: prompts[0] }, 'at the first prompt');
    await answer(page, '85');
    assert.deepEqual(await keyboardFor(page), { ...girth, label: prompts[1] }, 'at the second prompt');
    await answer(page, '75');
    assert.deepEqual(await keyboardFor(page),
      { inputmode: 'text', enterkeyhint: 'done', buttons: ['y', 'n'], label: prompts[2] }, 'at the repeat prompt');
    const r = await rows(page);
    assert.ok(r.includes(tableRow), `the table row whole\n${r.join('\n')}`);
    for (const text of [tableRow, workedInternational, prompts[2]]) assert.ok(await placed(page, text), `${text} in view`);
    const wide = await page.evaluate(() => [document.documentElement.scrollWidth, document.body.scrollWidth,
      document.getElementById('scroller').scrollWidth - document.getElementById('scroller').clientWidth]);
    assert.ok(wide[0] <= way.viewport.width && wide[1] <= way.viewport.width && wide[2] === 0,
      `no sideways scroll: ${wide}`);
    const drawn = await drawing(page);
    assert.ok(drawn.font >= 12, `the program's text at 12 px at least: ${drawn.font}`);
    assert.ok(!drawn.banner || drawn.banner.picture.font >= 8, `the banner's drawing at 8 px at least: ${drawn.banner?.picture.font}`);
    assert.deepEqual(drawn.outside, [], 'within the width');
    assert.ok(await page.evaluate(() => !!document.querySelector('meta[name=viewport]')), 'a viewport meta tag');
    assert.ok(await page.evaluate(() => !/user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*1(\.0*)?\b/.test(
      document.querySelector('meta[name=viewport]')?.content ?? 'none')), 'pinch zoom allowed');
    await close(page);
  }, way === sideways ? touch : null);
}

// In the page: whether all of node's text (a field, the whole of it) is
// whole in sight, each of its lines inside every box around it that clips
// what it holds and inside the visible part of the page, and under nothing
// else (but the terminal's own text field, which it keeps at the cursor,
// unseen).
function sighted(node) {
  const v = window.visualViewport;
  const range = document.createRange();
  range.selectNodeContents(node);
  const lines = [...(node.firstChild ? range.getClientRects() : [node.getBoundingClientRect()])].filter((r) => r.width > 0 && r.height > 0);
  return lines.length > 0 && lines.every((r) => {
    let [top, right, bottom, left] = [v.offsetTop, v.offsetLeft + v.width, v.offsetTop + v.height, v.offsetLeft];
    for (let e = node.parentElement; e; e = e.parentElement) {
      if (getComputedStyle(e).overflow === 'visible') continue;
      const b = e.getBoundingClientRect();
      [top, left] = [Math.max(top, b.top + e.clientTop), Math.max(left, b.left + e.clientLeft)];
      [bottom, right] = [Math.min(bottom, b.top + e.clientTop + e.clientHeight), Math.min(right, b.left + e.clientLeft + e.clientWidth)];
    }
    const over = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return r.top >= top - 0.5 && r.bottom <= bottom + 0.5 && r.left >= left - 0.5 && r.right <= right + 0.5 &&
      !!over && (node.contains(over) || over.contains(node) || !!over.closest('.xterm-helpers'));
  });
}

// Whether each of texts is whole in sight: its row of the terminal, or its
// line or table row of the view, whichever shows, once the screen has shown
// all output and the page has settled: the fit that a change of the bar's
// height asks for (the y and n buttons come with the question) is made at
// a frame after it.
const settled = () => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
const inSight = (page, ...texts) => page.evaluate(`(async () => {
  await window.cupsize.shown();
  await (${settled})();
  const view = window.cupsize.view() === 'text';
  const rows = [...document.querySelectorAll(view ? '#view > p, #view tr' : '.xterm-rows > div')];
  return ${JSON.stringify(texts)}.map((text) => {
    const want = view ? text.replace(/^\\| | \\|$|\\s+\\|\\s+/g, '') : text;
    const row = rows.find((d) => d.textContent.includes(want));
    return !!row && (${sighted})(row);
  });
})()`);
const elementsInSight = (page, ...selectors) =>
  page.evaluate(`(${settled})().then(() => ${JSON.stringify(selectors)}.map((s) => (${sighted})(document.querySelector(s))))`);

// Whether the screen holds the program's reply to the last answer, from its
// first line (the one after the answer's) down to the question it ends with:
// the terminal in its rows, the view in its height.
async function holdsReply(page, answers) {
  await page.evaluate(`window.cupsize.shown().then(${settled})`);
  if ((await viewOf(page)) === 'text') {
    return page.$eval('#view', (view, answer) => {
      const lines = [...view.querySelectorAll(':scope > p')];
      const start = lines.find((p) => p.textContent === answer).nextElementSibling;
      return lines.at(-1).getBoundingClientRect().bottom - start.getBoundingClientRect().top <= view.clientHeight;
    }, prompts[1] + answers[1]);
  }
  const screen = wrapped(screenOf(await output(page), answers.map((a) => `${a}\n`)), await cols(page));
  const rowsShown = await page.evaluate(() => document.querySelectorAll('.xterm-rows > div').length);
  return screen.length - screen.indexOf(prompts[1] + answers[1]) - 1 <= rowsShown;
}

// The size in sight: when the result comes, its lines are whole in sight, on
// every screen the page is made for; and the question after it too where the
// screen holds both, else it is answered where the person is, in the field
// with its y and n buttons in sight, or in the terminal, which shows the
// line typed. Then y: the new screen's first question in sight. Phones
// upright (a 4.7-inch phone's visible part, 375 x 553), one with its
// keyboard open, sideways; a 1024 x 600 laptop at 200%; Gecko's taller rows
// at 740 x 360 and 667 x 375. A phone has a touch screen where the engine
// has one to give.
const sizes = [
  { name: 'a 4.7-inch phone', width: 375, height: 553, phone: true },
  { name: 'a small phone', width: 320, height: 568, phone: true },
  { name: 'a phone', width: 360, height: 600, phone: true },
  { name: 'a phone with its keyboard open', width: 360, height: 400, phone: true },
  { name: 'a 1024 x 600 laptop at 200%', width: 512, height: 300, deviceScaleFactor: 2 },
  { name: 'a phone sideways', width: 568, height: 320, phone: true },
  { name: 'a phone sideways', width: 740, height: 360, phone: true },
  { name: 'a phone sideways', width: 667, height: 375, phone: true },
];
const sized = ({ width, height, phone: onPhone, deviceScaleFactor = 1 }) => ({
  name: `${width}x${height}`,
  viewport: onPhone && engine.touch ? { ...phone.viewport, width, height } : { width, height, deviceScaleFactor },
});
for (const size of sizes) {
  test(`the result in sight on ${size.name} (${size.width}x${size.height})`, async () => {
    const page = await open(sized(size));
    const answers = ['85', '75'];
    for (const a of answers) {
      assert.ok(['#field', desktop.focus].includes(await focused(page)), `the keys go where the person types: ${await focused(page)}`);
      await answer(page, a);
    }
    const [result, inch, question] = await inSight(page, workedInternational, workedInch, prompts[2]);
    const r = await rows(page);
    assert.ok(result && inch, `the result lines in sight in the ${await viewOf(page)}\n${r.join('\n')}`);
    if (await holdsReply(page, answers)) assert.ok(question, `and the question, which the screen holds too\n${r.join('\n')}`);
    if ((await focused(page)) === '#field') {
      assert.deepEqual(await elementsInSight(page, '#field', '[data-line=y]', '[data-line=n]'), [true, true, true],
        'the field and its y and n buttons in sight');
    } else {
      assert.equal(await focused(page), desktop.focus, 'the terminal has the keys');
      await type(page, 'y');
      assert.deepEqual(await inSight(page, `${prompts[2]}y`), [true], 'the line typed in sight');
      await page.keyboard.press('Backspace');
    }
    await answer(page, 'y');
    assert.deepEqual(await inSight(page, prompts[0]), [true], `the first question of the new screen\n${(await rows(page)).join('\n')}`);
    await close(page);
  });
}

// The hint whole where the screen is short (heights of 32rem and less): at
// the first question all of its words are in sight, none cut off.
for (const size of sizes.filter((s) => s.height <= 512)) {
  test(`the hint whole at ${size.width}x${size.height}`, async () => {
    const page = await open(sized(size));
    assert.deepEqual(await elementsInSight(page, 'header h1', 'header p'), [true, true], 'the heading and the hint');
    await close(page);
  });
}

// The keyboard kept: the field answered with 确定, y and n, tapped as a
// phone's screen is, keeps the focus all the while, so that a phone's
// keyboard stays open (a decimal pad often has no return key: 确定 is the
// only way to answer); it never loses it between the answers.
test('确定, y and n leave the keys in the field', async () => {
  const page = await open(sized({ width: 360, height: 740, phone: true }));
  await page.evaluate(() => {
    window.blurs = 0;
    document.getElementById('field').addEventListener('blur', () => window.blurs++);
  });
  const press = (selector) => (engine.touch ? page.tap(selector) : page.click(selector));
  const kept = async (when) => assert.deepEqual([await focused(page), await page.evaluate(() => window.blurs)], ['#field', 0], when);
  const steps = [['85', '#answer button[type=submit]'], ['75', '#answer button[type=submit]'], ['', '[data-line=y]'],
    ['90', '#answer button[type=submit]'], ['70', '#answer button[type=submit]']];
  for (const [k, [text, button]] of steps.entries()) {
    await type(page, text);
    await press(button);
    await waitFor(page, k + 2);
    await kept(`after ${text || button}`);
  }
  assert.equal(await page.evaluate(() => window.cupsize.input), '85\n75\ny\n90\n70\n', 'the lines the program read');
  await press('[data-line=n]');
  assert.equal(await finish(page), 0);
  await close(page);
});

// A copy of the page without term.js, served: where the terminal cannot be
// had, the page shows its view, and the field has the keys from the start.
test('the field has the keys where the terminal cannot be had', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'cupsize-noterm-'));
  cpSync(pageDir, dir, { recursive: true });
  ['', '.gz', '.br'].forEach((ext) => rmSync(join(dir, `term.js${ext}`), { force: true }));
  const copy = await serve(dir);
  try {
    const page = await open(desktop, `${copy.origin}/`);
    await page.waitForFunction(() => window.cupsize.view() === 'text', { timeout: 20000 });
    assert.equal(await focused(page), '#field', 'the keys in the field, without a click');
    await answer(page, '85', '75');
    assert.deepEqual(await inSight(page, workedInternational, workedInch), [true, true], 'the answers typed went in');
    await close(page);
  } finally {
    await copy.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

// No keyboard trap: a whole round by keyboard alone, in a page with a
// control before it and one after it (in its top corner), as a page has the
// browser's own around it. While the program reads, Tab is typed into the
// terminal, and Shift+Tab leaves it, as the note beside it says, where a
// screen reader hears it too (the terminal's description); Tab comes back.
// Once the program has ended, Tab and Shift+Tab go round the page's
// controls and never into the terminal, and out of it at once where a click
// put the focus there; 重新开始 by its key starts a new round.
test('a round by keyboard alone, into the terminal and out', async () => {
  const page = await open();
  await page.evaluate(() => {
    const around = (id) => Object.assign(document.createElement('button'), { id, textContent: id, style: `position: fixed; top: 0; right: ${id === 'before' ? 0 : 6}rem` });
    document.body.prepend(around('before'));
    document.body.append(around('after'));
  });
  const shiftTab = async () => {
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
  };
  const go = async (keys) => {
    const went = [];
    for (const key of keys) {
      await (key === 'Shift+Tab' ? shiftTab() : page.keyboard.press('Tab'));
      went.push(await focused(page));
    }
    return went;
  };
  await answer(page, '85', '75');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), desktop.focus, 'Tab typed into the terminal');
  await page.keyboard.press('Backspace');
  assert.deepEqual(await elementsInSight(page, '#leave'), [true], 'the way out, in sight');
  const described = await page.$eval(desktop.focus, (t) => document.getElementById(t.getAttribute('aria-describedby'))?.textContent);
  assert.equal(described, await page.$eval('#leave', (p) => p.textContent), 'and in the terminal\'s description');
  assert.match(described, /Shift\+Tab/);
  assert.deepEqual(await go(['Shift+Tab', 'Tab']), ['#before', desktop.focus], 'out of the terminal and back');
  assert.equal((await rows(page)).filter((l) => l).at(-1), prompts[2], 'no Tab typed');
  await answer(page, 'n');
  assert.equal(await finish(page), 0);
  assert.equal(await focused(page), '#restart');
  assert.deepEqual(await elementsInSight(page, '#leave'), [false], 'no note once the program has ended');
  assert.deepEqual(await go(['Tab', 'Shift+Tab', 'Shift+Tab', 'Tab']), ['#after', '#restart', '#before', '#restart'],
    'round the page\'s controls, past the terminal');
  await page.click('#terminal');
  assert.equal(await focused(page), desktop.focus, 'a click on the ended terminal');
  assert.deepEqual(await go(['Tab']), ['#restart'], 'Tab leaves it at once');
  await page.keyboard.press('Enter');
  await waitFor(page, 1);
  await page.evaluate(() => window.cupsize.shown());
  assert.equal(await focused(page), desktop.focus, 'a new round, its keys in the terminal');
  await answer(page, '85', '75');
  assert.deepEqual(await inSight(page, workedInternational), [true]);
  await close(page);
});

// What the browser says the person prefers, as each engine can be told: a
// dark scheme, whose every contrast holds for axe-core, on a desktop and on
// a phone, before and after a calculation; and reduced motion, where the
// terminal's cursor stands still, as nothing else on the page moves, where
// without it the cursor blinks.
test('a dark scheme and reduced motion, where the browser prefers them', async () => {
  const preferring = await launch(require, { prefers: true });
  try {
    for (const way of [desktop, sized({ width: 360, height: 740, phone: true })]) {
      const page = await open(way, `${origin}/`, preferring);
      const lightness = (colour) => {
        const [r, g, b] = colour.match(/[\d.]+/g).map(Number);
        return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
      };
      const [ground, text] = await page.evaluate(() => [getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color]);
      assert.ok(lightness(ground) < 0.2 && lightness(text) > 0.8, `light text on a dark page: ${text} on ${ground}`);
      await (page.selenium ? page.addScriptTag({ path: axeSource }) : page.evaluate(axeText));
      const audit = async (when) => {
        const { violations } = await page.evaluate(() => window.axe.run());
        assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [], when);
      };
      await audit(`${way.name}: axe at the first prompt`);
      await answer(page, '85', '75');
      await audit(`${way.name}: axe after a calculation`);
      if (way === desktop) {
        assert.equal(await focused(page), desktop.focus);
        assert.deepEqual(await page.evaluate(() => document.getAnimations().map((a) => a.animationName)), [], 'nothing moves');
      }
      await close(page);
    }
  } finally {
    await preferring.close();
  }
  const page = await open();
  assert.ok(await page.evaluate(() => document.getAnimations().length > 0), 'without the preference, the cursor blinks');
  await close(page);
});

// A window 500 to 560 px wide: the terminal's columns hold the banner's
// widest line, the spaces that end it too, which would wrap onto a blank row
// of their own; the banner whole, each of its lines a row, at a readable size.
for (const width of [500, 530, 560]) {
  test(`the banner whole in a ${width} px window`, async () => {
    const page = await open({ viewport: { width, height: 800 } });
    assert.equal(await viewOf(page), 'terminal');
    assert.deepEqual((await rows(page)).slice(0, banner.length + 1), [...banner.map((l) => l.trimEnd()), prompts[0]]);
    const px = await page.$eval('.xterm-rows', (e) => parseFloat(getComputedStyle(e).fontSize));
    assert.ok(px >= 12, `at 12 px at least: ${px}`);
    await close(page);
  });
}

// Phones held upright, from the narrowest: a pass typed into the field, every
// line the program wrote in the view as written, at 12 px or more, within the
// width, with no sideways scroll; the banner whole: its drawing a picture
// within the width, none of it cut off at its edge, at 8 px or more, a pixel
// of it a pixel of the screen, in the view's colour, and its title bar on one
// line within the width at 12 px or more; the field at 16 px or more. The
// pass is typed at 412 px, and the phone then narrowed to its width, which
// the banner is fitted to again.
for (const [width, height] of [[320, 568], [360, 740], [412, 915]]) {
  test(`a pass readable on a ${width} px phone`, async () => {
    const page = await open({ ...phone, viewport: { ...phone.viewport, width: 412, height } });
    await answer(page, '85', '75');
    await page.setViewport({ ...phone.viewport, width, height });
    assert.equal(await viewOf(page), 'text', 'the view');
    assert.deepEqual(await rows(page), inView(screenOf(await output(page), ['85\n', '75\n'])), 'every line');
    const drawn = await drawing(page);
    assert.ok(drawn.font >= 12, `the program's text at 12 px at least: ${drawn.font}`);
    assert.ok(drawn.banner, 'the view opens with the banner');
    const { picture, title } = drawn.banner;
    assert.ok(picture.painted < picture.columns && picture.over <= 0, `the drawing whole: ${JSON.stringify(picture)}`);
    assert.ok(picture.font >= 8, `the banner's drawing at 8 px at least: ${picture.font}`);
    assert.deepEqual(picture.pixels, picture.screen, 'a pixel of the drawing a pixel of the screen');
    assert.equal(picture.colour, picture.viewColour, "the drawing in the view's colour");
    assert.deepEqual({ lines: Math.round(title.lines), over: Math.max(0, title.over) }, { lines: 1, over: 0 },
      `the title bar on one line at ${title.font} px`);
    assert.ok(title.font >= 12, `its title bar at 12 px at least: ${title.font}`);
    assert.ok(drawn.field >= 16, `the field at 16 px at least: ${drawn.field}`);
    assert.deepEqual(drawn.outside, [], 'within the width');
    assert.ok(drawn.scroll <= width, `no sideways scroll: ${drawn.scroll}`);
    const shade = await barShade(page);
    assert.ok(shade === null || shade < 64, `the view's scroll bar dark in its black box: ${shade}`);
    await close(page);
  });
}

// Resizing the window and turning the phone refit the terminal; a half-typed
// line survives it.
test('a resize and a turn refit the terminal', async () => {
  const page = await open();
  assert.equal((await page.$eval('.xterm-rows', (e) => getComputedStyle(e).fontSize)), '15px', 'the desktop font');
  assert.ok((await cols(page)) >= 80, 'at least 80 columns on a desktop');
  // A typed line as wide as the terminal is now, which will wrap once it is
  // narrower, its two last cells, xx, on a row of their own (the prompt takes
  // 17 cells, the line 79: at 77 columns or fewer); Backspace then takes it
  // back across the row's end.
  const wide = 80 - prompts[0].length * 2;
  await type(page, '8' + ' '.repeat(wide - 3) + 'xx');
  await page.setViewport({ width: 480, height: 800 });
  await page.waitForFunction(() => window.cupsize.cols() <= 77);
  assert.ok((await rows(page)).some((l) => l.trim() === 'xx'), 'the typed line wraps');
  for (let k = 0; k < wide - 1; k++) await page.keyboard.press('Backspace');
  await type(page, '5');
  await answer(page, '', '75');
  assert.equal(await page.evaluate(() => window.cupsize.input), '85\n75\n', 'the line typed across the resize');
  // What came after the resize, as a terminal of the new width shows it; what
  // came before is reflowed.
  const narrow = await cols(page);
  const screen = wrapped(screenOf(await output(page), ['85\n', '75\n']), narrow);
  const after = screen.slice(screen.findIndex((l) => l.startsWith(prompts[1])));
  const r = await rows(page);
  const at = r.findIndex((l) => l.startsWith(prompts[1]));
  assert.deepEqual(r.slice(at, at + after.length), after, `the rows at ${narrow} columns`);
  assert.ok(r.includes(squares) && r.includes(prompts[0] + '85'), `the rows before, reflowed\n${r.join('\n')}`);
  assert.ok(!r.some((l) => l.includes('x')), `nothing left of what Backspace took back\n${r.join('\n')}`);
  // Narrower than the table at 12 px: the view, with what is typed.
  await type(page, 'y');
  await page.setViewport({ width: 400, height: 800 });
  await page.waitForFunction(() => window.cupsize.view() === 'text');
  assert.equal(await focused(page), '#field', 'the field takes the keys where the view shows');
  assert.equal(await page.$eval('#field', (f) => f.value), 'y', 'what was typed, in the field');
  assert.equal((await rows(page)).at(-1), `${prompts[2]}y`, 'and in the view');
  await page.keyboard.press('Enter');
  await waitFor(page, 4);
  assert.equal((await rows(page))[0], squares, 'y clears the view');
  await close(page);
});

// A phone turned from upright (the view) to sideways (the terminal) and
// back, with an answer half typed each time.
test('a turn between the view and the terminal', async () => {
  const turned = await open(phone);
  await answer(turned, '85', '75');
  assert.equal(await viewOf(turned), 'text', 'upright, the view');
  await type(turned, '9');
  await turned.setViewport(sideways.viewport);
  await turned.waitForFunction(() => window.cupsize.view() === 'terminal');
  for (const text of [workedInternational, `${prompts[2]}9`]) assert.ok(await placed(turned, text), `${text} in view after the turn`);
  const side = await turned.$eval('.xterm-rows', (e) => parseFloat(getComputedStyle(e).fontSize));
  assert.ok(side >= 12, `the terminal's font sideways: ${side}`);
  await turned.keyboard.press('Backspace');
  await type(turned, 'y');
  await turned.setViewport(phone.viewport);
  await turned.waitForFunction(() => window.cupsize.view() === 'text');
  assert.equal(await turned.$eval('#field', (f) => f.value), 'y', 'the field after the turn back');
  assert.equal((await rows(turned)).at(-1), `${prompts[2]}y`, 'the view after the turn back');
  // y entered, then the next pass's answers, each once its prompt shows.
  await answer(turned, '', '90', '70');
  assert.equal(await turned.evaluate(() => window.cupsize.input), '85\n75\ny\n90\n70\n', 'the lines typed across the turns');
  await close(turned);
}, touch);

// The terminal's file failing once, as a busy browser's worker may fail it:
// the page asks again, and the terminal comes.
test('the terminal asked for again after a failed load', async () => {
  // Narrow, then wide: without touch, as a change of touch reloads the page.
  const page = await open({ ...desktop, viewport: { width: 360, height: 740 } });
  assert.equal(await viewOf(page), 'text', 'upright, the view');
  await page.evaluate(() => {
    const append = Element.prototype.append;
    Element.prototype.append = function (...nodes) {
      if (nodes[0]?.src?.endsWith('/term.js')) {
        Element.prototype.append = append;
        nodes[0].src = 'no-such-term.js';
      }
      return append.apply(this, nodes);
    };
  });
  await page.setViewport(desktop.viewport);
  await page.waitForFunction(() => window.cupsize.view() === 'terminal');
  await answer(page, '85', '75');
  assert.ok(await placed(page, workedInternational), 'the worked answer in the terminal');
  await page.settle();
  assert.deepEqual(page.messages.filter((m) => /^warn/.test(m)), [], 'the terminal did load');
  assert.equal(await viewOf(page), 'terminal');
  await close(page);
});

// A device with both a touch screen and a keyboard, as the touch screen comes
// and goes: the field takes the keys, then the terminal again, and what is
// typed stays typed.
test('a hybrid device switching between touch and keys', async () => {
  const page = await open();
  const cdp = await page.createCDPSession();
  const touch = (enabled) => cdp.send('Emulation.setTouchEmulationEnabled', { enabled, maxTouchPoints: 1 });
  await type(page, '8');
  await touch(true);
  await page.waitForFunction(() => document.body.dataset.typing === 'field');
  assert.equal(await focused(page), '#field', 'the field takes the keys');
  assert.equal(await page.$eval('#field', (f) => f.value), '8', 'with what was typed');
  await type(page, '5');
  await touch(false);
  await page.waitForFunction(() => document.body.dataset.typing === 'terminal');
  assert.equal(await focused(page), desktop.focus, 'the terminal takes the keys again');
  assert.ok(await page.$eval('#answer', (f) => f.hidden), 'no field');
  await page.keyboard.press('Enter');
  await waitFor(page, 2);
  assert.equal(await page.evaluate(() => window.cupsize.input), '85\n', 'the line typed both ways');
  assert.ok((await rows(page)).includes(prompts[0] + '85'), 'shown once');
  await close(page);
}, devtools);

// A screen reader: the dialogue in a polite log, the table as rows, the field
// named by the prompt, nothing for axe-core to find.
for (const way of [desktop, phone]) {
  test(`a screen reader on a ${way.name}`, async () => {
    const page = await open(way);
    await (page.selenium ? page.addScriptTag({ path: axeSource }) : page.evaluate(axeText));
    const audit = async (when) => {
      const { violations } = await page.evaluate(() => window.axe.run());
      assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [], when);
    };
    await audit('axe at the first prompt');
    const label = way === phone
      ? await page.$eval('#field', (f) => f.labels[0].textContent)
      : await page.$eval('.xterm-helper-textarea', (t) => t.getAttribute('aria-label'));
    assert.equal(label, prompts[0], 'the field is named by the prompt');
    await answer(page, '85', '75');
    await audit('axe after a calculation');
    const log = await page.$eval('[role=log]', (l) => ({
      live: l.getAttribute('aria-live'),
      lines: [...l.querySelectorAll('p')].map((p) => p.textContent),
      rows: [...l.querySelectorAll('tr')].map((tr) => [...tr.cells].map((c) => `${c.tagName}:${c.textContent}`).join(' ')),
    }));
    assert.equal(log.live, 'polite');
    // The screen of the pass; the log says each of its lines that has words,
    // without the runs of ■ and hyphens and the blanks at its ends, and its
    // table as rows of cells, the first of them the head.
    const screen = [...banner, `${prompts[0]}85`, `${prompts[1]}75`, ...goldenLines('rule.txt'), heading,
      workedInternational, workedInch, ...sheet, prompts[2]];
    assert.deepEqual(log.lines, screen.filter((l) => !cellsOf(l) && /[\p{L}\p{N}]/u.test(l))
      .map((l) => l.replace(/^[-■ ]+|[-■ ]+$/g, '')), 'the dialogue in the log');
    assert.deepEqual(log.rows, screen.filter(cellsOf)
      .map((l, k) => cellsOf(l).map((c) => `${k ? 'TD' : 'TH'}:${c}`).join(' ')), 'the table as rows');
    // The accessibility tree, as Chromium's DevTools protocol shows it.
    if (engine.devtools) {
      const names = [];
      const walk = (node) => {
        if (node.name) names.push(node.name);
        for (const c of node.children ?? []) walk(c);
      };
      walk(await page.accessibility.snapshot());
      assert.ok(names.some((n) => n.includes(workedInternational)), `the result in the accessibility tree\n${names.join('\n')}`);
      assert.ok(names.includes(prompts[2]), 'the field named by the repeat prompt');
    }
    await close(page);
  });
}

// The test hook keeps only the last of the output, however long the run.
test('the test hook stays bounded', async () => {
  const page = await open();
  const passes = 30;
  await paste(page, '.xterm-helper-textarea', '85\n75\n' + 'y\n85\n75\n'.repeat(passes - 1) + 'n\n');
  assert.equal(await finish(page), 0);
  const { limit, out } = await page.evaluate(() => ({ limit: window.cupsize.limit, out: window.cupsize.output }));
  const pass = out.slice(out.lastIndexOf(clearing));
  assert.ok(passes * pass.length > limit, 'the run writes more than the hook keeps');
  assert.ok(out.length <= limit, `at most ${limit} characters kept: ${out.length}`);
  assert.ok(out.endsWith(prompts[2]) && out.includes(workedInternational), 'the last of it');
  await close(page);
});

// From file://, with the program inside the bundle.
test('the page from file://', async () => {
  const page = await open(desktop, pathToFileURL(join(pageDir, 'index.html')).href);
  await answer(page, '85', '75');
  assert.ok((await rows(page)).includes(workedInch));
  await close(page);
});

// A page that cannot start says why, in its box: with script off (in a frame
// that may run none), where app.js cannot be had (a copy without it), and in
// a browser without DecompressionStream (a copy that takes it away first);
// the line that waits for the program stays until the program starts, and
// goes then. Each copy is shown in a frame of a page of its host.
test('a page that cannot start says why', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'cupsize-start-'));
  const copy = (name, change = () => {}) => {
    cpSync(pageDir, join(dir, name), { recursive: true });
    change(join(dir, name));
  };
  copy('page');
  copy('no-app', (d) => ['', '.gz', '.br'].forEach((ext) => rmSync(join(d, `app.js${ext}`), { force: true })));
  copy('old', (d) => {
    writeFileSync(join(d, 'old.js'), 'delete window.DecompressionStream;\n');
    const html = readFileSync(join(d, 'index.html'), 'utf8');
    assert.ok(html.includes('<script src="app.js">'));
    writeFileSync(join(d, 'index.html'), html.replace('<script src="app.js">', '<script src="old.js"></script><script src="app.js">'));
    ['.gz', '.br'].forEach((ext) => rmSync(join(d, `index.html${ext}`), { force: true }));
  });
  writeFileSync(join(dir, 'frame.html'), '<!doctype html><html lang="en"><title>frame</title></html>\n');
  const copies = await serve(dir);
  const page = await browser.newPage();
  await page.setViewport(desktop.viewport);
  await watch(page, copies.origin);
  try {
    await page.goto(`${copies.origin}/frame.html`);
    // The copy at path in the frame, which may run no script with sandbox.
    const show = (path, sandbox = null) => page.evaluate((src, sandbox) => new Promise((ok) => {
      document.getElementById('copy')?.remove();
      const frame = Object.assign(document.createElement('iframe'), { id: 'copy', title: 'copy', onload: ok });
      if (sandbox) frame.setAttribute('sandbox', sandbox);
      frame.style.cssText = 'width: 800px; height: 600px';
      frame.src = src;
      document.body.append(frame);
    }), path, sandbox);
    // The box's text as it shows, the status line, the restart button, and
    // whether the program has shown its first prompt.
    const state = (prompt) => {
      const doc = document.getElementById('copy').contentDocument;
      return {
        box: doc.getElementById('scroller').innerText.trim(),
        status: doc.getElementById('status').textContent,
        restart: doc.getElementById('restart').disabled,
        started: !!doc.defaultView.cupsize?.output.includes(prompt),
      };
    };
    const until = (what) => page.waitForFunction(`(${state})(${JSON.stringify(prompts[0])}).${what}`, { timeout: 20000 });
    const rows = [
      { name: 'with script off', path: '/page/', sandbox: 'allow-same-origin', says: /^需要启用 JavaScript/, status: '' },
      { name: 'without app.js', path: '/no-app/', says: /^正在载入程序.*未能载入.*刷新/, status: '' },
      { name: 'without DecompressionStream', path: '/old/', says: /^这个浏览器缺少 DecompressionStream.*Firefox 113.*Safari 16\.4/,
        status: '程序无法启动' },
    ];
    for (const row of rows) {
      await show(row.path, row.sandbox);
      // The status it comes to, if it does; then all of it as it is.
      await until(`status === ${JSON.stringify(row.status)}`).catch(() => {});
      const got = await page.evaluate(state, prompts[0]);
      assert.match(got.box, row.says, row.name);
      assert.ok(!got.box.includes('\n'), `${row.name}: that line alone\n${got.box}`);
      assert.deepEqual([got.status, got.restart, got.started], [row.status, true, false], row.name);
    }
    // Started, the line that waited for the program is gone.
    await show('/page/');
    await until('started');
    const started = await page.evaluate(state, prompts[0]);
    assert.ok(!started.box.includes('正在载入程序'), `the waiting line, once the program has started\n${started.box}`);
    assert.equal(started.status, '程序运行中');
    await page.evaluate(() => document.getElementById('copy').remove());
    await close(page);
  } finally {
    await copies.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

// The page's content policy, in force over http, with its worker, and from
// file://: a pass raises no violation of it, and a script element's own text
// is refused. The page is a copy that first, before the policy, runs a script
// that keeps each violation.
test('the content policy: a pass without a violation, and no inline script', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'cupsize-policy-'));
  cpSync(pageDir, dir, { recursive: true });
  writeFileSync(join(dir, 'violations.js'), `window.violations = [];
document.addEventListener('securitypolicyviolation', (e) => window.violations.push(\`\${e.effectiveDirective} \${e.blockedURI}\`));
`);
  const html = readFileSync(join(dir, 'index.html'), 'utf8');
  const head = '<meta charset="utf-8">\n';
  assert.ok(html.startsWith(`<!doctype html>\n<html lang="zh-CN">\n<head>\n${head}<meta http-equiv="Content-Security-Policy"`),
    'the policy first in the page');
  writeFileSync(join(dir, 'index.html'), html.replace(head, `${head}<script src="violations.js"></script>\n`));
  ['.gz', '.br'].forEach((ext) => rmSync(join(dir, `index.html${ext}`), { force: true }));
  const copies = await serve(dir);
  try {
    for (const url of [`${copies.origin}/`, pathToFileURL(join(dir, 'index.html')).href]) {
      const page = await browser.newPage();
      await page.setViewport(desktop.viewport);
      await watch(page, copies.origin);
      await page.goto(url);
      await answer(page, '85', '75', 'n');
      assert.equal(await finish(page), 0, url);
      if (url.startsWith('http')) await page.evaluate(() => navigator.serviceWorker.ready);
      assert.deepEqual(await page.evaluate(() => window.violations), [], `no violation at ${url}`);
      await page.settle();
      const seen = page.errors.length;
      const ran = await page.evaluate(() => new Promise((ok) => {
        const s = document.createElement('script');
        s.textContent = 'window.inline = true;';
        document.head.append(s);
        setTimeout(() => ok(window.inline === true));
      }));
      assert.equal(ran, false, `an inline script refused at ${url}`);
      await page.waitForFunction(() => window.violations.length > 0);
      assert.match((await page.evaluate(() => window.violations)).join(), /^script-src(-elem)? inline$/, url);
      // Gecko tells of the refusal as an error of the page, too.
      await page.settle();
      page.errors = [...page.errors.slice(0, seen), ...page.errors.slice(seen).filter((e) => !/^Content-Security-Policy: .* inline script/.test(e))];
      await close(page);
    }
  } finally {
    await copies.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

// The screenshots for the README: a whole calculation with CJK fonts, on a
// desktop and on a phone held upright, in Chromium.
test('screenshots', async () => {
  const page = await open({ viewport: { width: 800, height: 900 } });
  await answer(page, '９０.５', '７０.５');
  await rows(page);
  await page.screenshot({ path: screenshot, fullPage: true });
  await close(page);
  const small = await open({ ...phone, viewport: { ...phone.viewport, deviceScaleFactor: 2 } });
  await answer(small, '９０.５', '７０.５');
  await rows(small);
  await small.screenshot({ path: screenshot.replace(/(\.png)?$/, '-phone.png') });
  await close(small);
}, engine.devtools ? null : 'the README\'s screenshots are Chromium\'s');
