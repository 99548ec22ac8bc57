// The browsers the page's tests run in, one of each engine, picked by
// CUPSIZE_WEB_ENGINE (chromium unless it says):
//   chromium  Chromium (Blink), headless, through puppeteer-core over the
//             DevTools protocol (tools/chromium.mjs)
//   firefox   Firefox ESR (Gecko), headless, through puppeteer-core over
//             WebDriver BiDi ($FIREFOX, or firefox-esr)
//   webkit    WebKitGTK (WebKit), its MiniBrowser through WebKitWebDriver
//             ($WEBKIT_WEBDRIVER), which speaks classic WebDriver alone,
//             with selenium-webdriver, in an Xvfb display ($XVFB) of its own
// Each gives a browser with the calls of puppeteer's that the tests make
// (for WebKit, a stand-in for them, below), and says what its protocol can
// do beyond them: devtools (the DevTools protocol: input methods, touch
// emulation, the manifest and the accessibility tree as Chromium reads
// them) and touch (a touch screen, as (pointer: coarse) sees it). With
// prefers, every page sees the preferences the person states to the
// browser: a dark colour scheme and reduced motion (Chromium emulates them
// in each page; Firefox is started with its preferences; WebKitGTK's
// MiniBrowser in dark mode, its GTK settings without animations).
//   const browser = await launch(require); browser.engine.name ...
//   const preferring = await launch(require, { prefers: true });
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch as chromium } from '../tools/chromium.mjs';

const engines = {
  chromium: { name: 'Chromium', devtools: true, touch: true },
  firefox: { name: 'Firefox', devtools: false, touch: false },
  webkit: { name: 'WebKitGTK', devtools: false, touch: false },
};
const id = process.env.CUPSIZE_WEB_ENGINE || 'chromium';
if (!engines[id]) throw new Error(`CUPSIZE_WEB_ENGINE=${id}: one of ${Object.keys(engines).join(', ')}`);
export const engine = { id, ...engines[id] };

// The browser of the engine; require loads the npm packages from the
// caller's folder of them. puppeteer-core is an ES module, which Node.js 18
// (Debian 12's) can import but not require.
export async function launch(require, { prefers = false } = {}) {
  const puppeteer = async () => {
    try {
      return require('puppeteer-core');
    } catch (e) {
      if (e.code !== 'ERR_REQUIRE_ESM') throw e;
      return import(pathToFileURL(require.resolve('puppeteer-core')).href);
    }
  };
  let browser;
  if (id === 'chromium') {
    browser = await chromium(await puppeteer());
    if (prefers) emulated(browser);
  } else if (id === 'firefox') {
    browser = await (await puppeteer()).launch({
      browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr', headless: true,
      extraPrefsFirefox: prefers ? { 'layout.css.prefers-color-scheme.content-override': 0, 'ui.prefersReducedMotion': 1 } : {},
    });
    const why = tooOld((await browser.version()).replace(/^.*\//, ''));
    if (why) {
      await browser.close();
      leave(why);
    }
    bidi(browser);
  } else browser = await WebKit.start(require('selenium-webdriver'), prefers);
  browser.engine = engine;
  return browser;
}

// Chromium's pages, each of them emulating the preferences.
function emulated(browser) {
  const make = browser.newPage.bind(browser);
  browser.newPage = async () => {
    const page = await make();
    await page.emulateMediaFeatures([
      { name: 'prefers-color-scheme', value: 'dark' }, { name: 'prefers-reduced-motion', value: 'reduce' },
    ]);
    return page;
  };
}

// puppeteer-core sets a viewport with WebDriver BiDi's
// emulation.setScreenOrientationOverride too, which Firefox has from 144 on:
// in an older one every page fails.
export const FIREFOX_NEEDED = 144;

// Why Firefox of the version (such as 140.5.0esr) cannot run the tests, or
// null where it can, or where the version cannot be read.
export function tooOld(version) {
  const major = Number(/^(\d+)\./.exec(version)?.[1]);
  if (!(major < FIREFOX_NEEDED)) return null;
  return `Firefox ${version} is too old for puppeteer-core's driver, which needs Firefox ${FIREFOX_NEEDED} or later ` +
    '(emulation.setScreenOrientationOverride)';
}

// The end of a page test that its browser cannot run: a skip that says why,
// or, where the page tests are required (CUPSIZE_REQUIRE), one failure.
function leave(why) {
  if (process.env.CUPSIZE_REQUIRE) {
    console.error(`FAIL: ${why}; the page tests are required (CUPSIZE_REQUIRE)`);
    process.exit(1);
  }
  console.log(`skipped: ${why}`);
  process.exit(77);
}

// Over WebDriver BiDi puppeteer inserts one character at a time as an input
// method commits it: a longer text goes in one by one. A tab of the browser's
// own context, closed, is kept for the next page, a new document in it: a
// new tab takes Firefox a third of a second.
function bidi(browser) {
  const fit = (make) => async (...args) => {
    const page = await make(...args);
    const send = page.keyboard.sendCharacter.bind(page.keyboard);
    page.keyboard.sendCharacter = async (text) => {
      for (const ch of text) await send(ch);
    };
    return page;
  };
  const contexts = (make) => async (...args) => {
    const context = await make(...args);
    context.newPage = fit(context.newPage.bind(context));
    return context;
  };
  const spare = [];
  const make = fit(browser.newPage.bind(browser));
  browser.newPage = async () => {
    const page = spare.pop() ?? (await make());
    page.close = async () => {
      for (const type of ['request', 'pageerror', 'console']) page.removeAllListeners(type);
      await page.goto('about:blank');
      spare.push(page);
    };
    return page;
  };
  browser.createBrowserContext = contexts(browser.createBrowserContext.bind(browser));
  const own = browser.defaultBrowserContext();
  own.newPage = fit(own.newPage.bind(own));
}

// Watches a page as it is used: every error on it (a script's, uncaught, or
// a promise rejected unhandled), its console messages ('type: text', an
// error as 'pageerror: message'), and with origin every request that goes
// beyond it, which is refused. Where the protocol tells of neither (classic
// WebDriver), the page itself tells, from when it is opened: its errors and
// messages from then on, and the requests of its document that the browser
// timed (performance entries). page.errors, page.messages and
// page.elsewhere; await page.settle() before reading them.
export async function watch(page, origin) {
  page.errors = [];
  page.messages = [];
  page.elsewhere = [];
  page.settle = async () => {};
  if (page.selenium) {
    page.settle = () => page.watched(origin ?? null);
    return;
  }
  const ours = (url) => url.startsWith(origin) || url.startsWith('file:') || url.startsWith('data:');
  if (origin) {
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      if (ours(r.url())) r.continue();
      else page.elsewhere.push(r.url()), r.abort();
    });
  }
  page.on('pageerror', (e) => {
    page.errors.push(e.message);
    page.messages.push(`pageerror: ${e.message}`);
  });
  page.on('console', (m) => page.messages.push(`${m.type()}: ${m.text()}`));
}

// In the page, for a browser that tells of nothing: its errors and console
// messages from now on.
function hook() {
  if (window.cupsizeWatched) return;
  const seen = (window.cupsizeWatched = { errors: [], messages: [] });
  const error = (message) => {
    seen.errors.push(message);
    seen.messages.push(`pageerror: ${message}`);
  };
  window.addEventListener('error', (e) => error(e.message));
  window.addEventListener('unhandledrejection', (e) => error(String(e.reason?.message ?? e.reason)));
  for (const type of ['error', 'warn', 'log', 'info']) {
    const was = console[type];
    console[type] = (...args) => {
      seen.messages.push(`${type}: ${args.join(' ')}`);
      was.apply(console, args);
    };
  }
}

// WebKitGTK: one MiniBrowser a browser context, each a WebDriver session
// (the driver holds one at a time, and each begins with no data kept). A
// page is a frame of the viewport's size (MiniBrowser's window is never
// narrower than about 450 px) in a window that shows FRAME_PATH of the same
// host, a page the host does not have, which then holds the frame: from
// another host the frame's page could not take the focus. It stays while the
// frame's page is reloaded, with its host gone too (offline), and goes with
// the page. A file:// page is the window's own. The page's window is what
// scripts and keys go to. page.holder: what the page that holds the frame
// asks of the host, itself and, as it has no icon, /favicon.ico.
const FRAME_PATH = '/cupsize-test-frame';

class WebKit {
  static async start(webdriver, prefers) {
    // The first free display: Xvfb says which (and of each one in use, that
    // it is).
    const xvfb = spawn(process.env.XVFB || '/usr/bin/Xvfb', ['-displayfd', '1', '-screen', '0', '1600x1400x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    const display = await new Promise((ok, fail) => {
      xvfb.once('error', fail);
      xvfb.once('exit', (code) => fail(new Error(`Xvfb exited with ${code}`)));
      xvfb.stdout.once('data', (d) => ok(String(d).trim()));
    });
    const port = await freePort();
    // GTK's settings, which MiniBrowser reads from XDG_CONFIG_HOME: without
    // animations, WebKitGTK's reduced motion.
    const env = { ...process.env, DISPLAY: `:${display}` };
    const settings = prefers ? mkdtempSync(join(tmpdir(), 'cupsize-gtk-')) : null;
    if (settings) {
      mkdirSync(join(settings, 'gtk-3.0'));
      writeFileSync(join(settings, 'gtk-3.0/settings.ini'), '[Settings]\ngtk-enable-animations=false\n');
      env.XDG_CONFIG_HOME = settings;
    }
    const driver = spawn(process.env.WEBKIT_WEBDRIVER || '/usr/bin/WebKitWebDriver', [`--port=${port}`],
      { env, stdio: ['ignore', 'ignore', 'inherit'] });
    const server = `http://127.0.0.1:${port}`;
    for (let k = 0; ; k++) {
      try {
        if ((await fetch(`${server}/status`)).ok) break;
      } catch (e) {
        if (k > 100) throw new Error(`WebKitWebDriver did not start: ${e.message}`, { cause: e });
      }
      await sleep(100);
    }
    // Both end with the test, however it ends; MiniBrowser with its display.
    const stop = () => {
      driver.kill();
      xvfb.kill();
      if (settings) rmSync(settings, { recursive: true, force: true });
    };
    process.once('exit', stop);
    return new WebKit(webdriver, server, stop, prefers ? ['--dark-mode'] : []);
  }

  constructor(webdriver, server, stop, args) {
    Object.assign(this, { webdriver, server, stop, args, context: null });
  }

  async createBrowserContext() {
    await this.context?.close();
    const driver = await new this.webdriver.Builder().usingServer(this.server)
      .withCapabilities({ browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { args: ['--automation', ...this.args] } }).build();
    await driver.manage().window().setRect({ x: 0, y: 0, width: 1400, height: 1300 });
    // A wait in the page (waitForFunction) runs as one script.
    await driver.manage().setTimeouts({ script: 120000 });
    const context = {
      newPage: async () => new WebKitPage(this, driver, context),
      close: async () => {
        if (this.context === context) this.context = null;
        await driver.quit();
      },
    };
    this.context = context;
    return context;
  }

  defaultBrowserContext() {
    return { newPage: async () => (this.context ?? (await this.createBrowserContext())).newPage() };
  }

  newPage() {
    return this.defaultBrowserContext().newPage();
  }

  version() {
    return 'WebKitGTK';
  }

  async close() {
    await this.context?.close();
    await this.stop();
  }
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const freePort = () =>
  new Promise((ok) => {
    const s = createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });

// The keys puppeteer names, as WebDriver's.
const keyNames = { Enter: 'ENTER', Backspace: 'BACK_SPACE', Tab: 'TAB', Control: 'CONTROL', Shift: 'SHIFT', Escape: 'ESCAPE' };

// A page in WebKitGTK, with the calls of puppeteer's Page that the tests make.
class WebKitPage {
  constructor(browser, driver, context) {
    Object.assign(this, { browser, driver, context, selenium: true, size: { width: 800, height: 600 }, url: null });
    this.holder = [FRAME_PATH, '/favicon.ico'];
    const key = (k) => browser.webdriver.Key[keyNames[k]] ?? k;
    const act = (fn) => fn(driver.actions()).perform();
    this.keyboard = {
      type: (text) => act((a) => a.sendKeys(text)),
      press: (k) => act((a) => a.sendKeys(key(k))),
      down: (k) => act((a) => a.keyDown(key(k))),
      up: (k) => act((a) => a.keyUp(key(k))),
      // As an input method commits text, which classic WebDriver cannot do:
      // inserted where the focus is, as puppeteer does over WebDriver BiDi.
      sendCharacter: (text) => this.evaluate((t) => document.execCommand('insertText', false, t), text),
    };
    // The mouse, at a point of the page's viewport: the frame's is the
    // window's, at its top left.
    const { Button, Origin } = browser.webdriver;
    this.mouse = {
      move: (x, y) => act((a) => a.move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })),
      down: () => act((a) => a.press(Button.LEFT)),
      up: () => act((a) => a.release(Button.LEFT)),
    };
  }

  browserContext() {
    return this.context;
  }

  // The frame's size; a file:// page has the window's.
  async setViewport({ width, height }) {
    this.size = { width, height };
    if (!this.url || this.url.startsWith('file:')) return;
    await this.driver.switchTo().defaultContent();
    await this.driver.executeScript((w, h) => Object.assign(document.getElementById('page').style,
      { width: `${w}px`, height: `${h}px` }), width, height);
    await this.driver.switchTo().frame(await this.driver.findElement(this.browser.webdriver.By.id('page')));
  }

  async goto(url) {
    this.url = url;
    const { driver } = this;
    await driver.switchTo().defaultContent();
    if (url.startsWith('file:')) {
      await driver.get(url);
    } else {
      const holder = new URL(FRAME_PATH, url).href;
      if ((await driver.getCurrentUrl()) !== holder) await driver.get(holder);
      await driver.executeAsyncScript((src, w, h, done) => {
        let frame = document.getElementById('page');
        if (!frame) {
          document.documentElement.innerHTML = '<body style="margin:0"><iframe id="page" title="page" style="border:0;display:block"></iframe></body>';
          frame = document.getElementById('page');
        }
        Object.assign(frame.style, { width: `${w}px`, height: `${h}px` });
        frame.onload = () => done();
        frame.src = src;
      }, url, this.size.width, this.size.height);
      await driver.switchTo().frame(await driver.findElement(this.browser.webdriver.By.id('page')));
    }
    await this.evaluate(hook);
  }

  reload() {
    return this.goto(this.url);
  }

  // fn (a function, or an expression) in the page, with args; what it
  // returns, once it resolves (undefined too, which JSON has not). An error
  // in the page fails the call. With wait, the page calls it again every
  // frame until it returns something true, for at most wait ms.
  async evaluate(fn, ...args) {
    return this.run(fn, args, 0);
  }

  async run(fn, args, wait) {
    const call = typeof fn === 'function' ? `(${fn})(...args)` : `(${fn})`;
    const got = await this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1]; const args = ${JSON.stringify(args)};
       const until = performance.now() + ${wait};
       const once = () => Promise.resolve().then(() => ${call}).then((v) => {
         if (v || performance.now() >= until) done(v === undefined ? { u: 1 } : { v });
         else setTimeout(once, 16);
       }, (e) => done({ e: String(e?.stack ?? e) }));
       once();`);
    if (got.e) throw new Error(`in the page: ${got.e}`);
    return got.u ? undefined : got.v;
  }

  async waitForFunction(fn, { timeout = 30000 } = {}, ...args) {
    const got = await this.run(fn, args, timeout);
    if (!got) throw new Error(`waiting for ${String(fn).slice(0, 200)} failed: ${timeout} ms exceeded`);
    return got;
  }

  $eval(selector, fn, ...args) {
    return this.evaluate(`(${fn})(document.querySelector(${JSON.stringify(selector)}), ...args)`, ...args);
  }

  async $(selector) {
    return (await this.evaluate((s) => !!document.querySelector(s), selector)) || null;
  }

  async click(selector) {
    await this.driver.findElement(this.browser.webdriver.By.css(selector)).click();
  }

  tap(selector) {
    return this.click(selector);
  }

  async type(selector, text) {
    await this.driver.findElement(this.browser.webdriver.By.css(selector)).sendKeys(text);
  }

  // The file run as the driver runs a script, which a page's policy of no
  // inline script leaves alone (a script element's text it would refuse).
  addScriptTag({ path }) {
    return this.driver.executeScript(readFileSync(path, 'utf8'));
  }

  // What the page said of itself since it was opened, and the requests of
  // its document beyond origin.
  async watched(origin) {
    const got = await this.evaluate((origin) => {
      const seen = window.cupsizeWatched ?? { errors: [], messages: [] };
      return {
        errors: seen.errors.splice(0),
        messages: seen.messages.splice(0),
        elsewhere: origin === null ? [] : performance.getEntries().map((e) => e.name)
          .filter((u) => /^[a-z]+:\/\//.test(u) && !u.startsWith(origin) && !u.startsWith('file:')),
      };
    }, origin);
    this.errors.push(...got.errors);
    this.messages.push(...got.messages);
    this.elsewhere = got.elsewhere;
  }

  // The page ends, and the frame's holder with it: a page of the host, it
  // would be one more that its service worker serves.
  async close() {
    await this.driver.switchTo().defaultContent();
    await this.driver.get('about:blank');
  }
}
