// Where the keys go and what the page makes of them, and the ends of a run,
// through the page whole (page_fixture.mjs): the field or the terminal as the
// pointer changes, the prompt that labels both, the field's text, the status
// line, the program that cannot start, and what window.cupsize tells.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { headless, open, prompts, skip, until } from './page_fixture.mjs';
// After the fixture, which gives the page its program.
import { ending } from '../../web/src/run.js';

const tick = () => new Promise((ok) => setTimeout(ok, 5));
const rows = (page) => {
  const b = page.term.term.buffer.active;
  return Array.from({ length: b.length }, (_, y) => b.getLine(y).translateToString(true));
};
// Where the keys go, as the page shows it: data-typing, the field's form, the
// terminal's text field (its keyboard and its place in the order of Tab), the
// note of how to leave the terminal, and what has the focus.
const keys = (page) => {
  const { document } = page;
  const t = page.term?.textarea;
  return {
    typing: document.body.dataset.typing,
    form: document.getElementById('answer').hidden ? 'hidden' : 'shown',
    textarea: t && [t.getAttribute('inputmode'), t.tabIndex],
    leave: document.getElementById('leave').hidden ? 'hidden' : 'shown',
    focus: document.activeElement === page.field ? 'field' : document.activeElement === t ? 'terminal' : document.activeElement?.id,
  };
};
const inField = { typing: 'field', form: 'shown', textarea: ['none', -1], leave: 'hidden', focus: 'field' };
const inTerminal = { typing: 'terminal', form: 'hidden', textarea: ['text', 0], leave: 'shown', focus: 'terminal' };

// A terminal on a screen whose pointer changes: with a touch screen, the
// field below it, which takes over what is typed of the line; with a mouse,
// the terminal itself, which takes the focus back.
test('the keys go to the field or the terminal as the pointer changes', { skip }, async () => {
  const page = await open({ terminal: headless(15), touch: false });
  await until(() => page.window.cupsize.view() === 'terminal');
  assert.deepEqual(keys(page), inTerminal);
  page.term.type('8');
  page.pointer(true);
  assert.deepEqual(keys(page), inField, 'a touch screen');
  assert.equal(page.field.value, '8', 'what is typed of the line, in the field');
  page.type('5');
  page.pointer(false);
  assert.deepEqual(keys(page), inTerminal, 'a mouse');
  assert.equal(page.field.value, '', 'the field empty where hidden');
  page.term.type('\r');
  await page.asked(2);
  assert.equal(page.input(), '85\n');
  // The focus elsewhere (on the restart button, say) stays there.
  page.document.getElementById('restart').disabled = false;
  page.document.getElementById('restart').focus();
  page.pointer(true);
  assert.deepEqual(keys(page), { ...inField, focus: 'restart' });
  page.pointer(false);
  assert.deepEqual(keys(page), { ...inTerminal, focus: 'restart' });
  // A tap on the screen types where the keys go.
  page.document.getElementById('scroller').click();
  assert.equal(keys(page).focus, 'terminal');
  page.pointer(true);
  page.document.getElementById('restart').focus();
  page.document.getElementById('scroller').click();
  assert.equal(keys(page).focus, 'field');
  // The terminal's own text field, given the focus, hands it to the field.
  page.term.focus();
  assert.equal(keys(page).focus, 'field');
  page.term.type('\x04');
  assert.equal(await page.ended(), '1');
  assert.deepEqual(keys(page), { typing: 'field', form: 'hidden', textarea: ['none', -1], leave: 'hidden', focus: 'restart' },
    'no field once it ended');
  page.pointer(false);
  assert.deepEqual(keys(page), { typing: 'terminal', form: 'hidden', textarea: ['text', -1], leave: 'hidden', focus: 'restart' },
    'nor the terminal in the order of Tab');
  page.pointer(true);
  assert.equal(page.field.value, '');
  // Nothing to type into: the focus stays where it is.
  page.term.focus();
  page.pointer(false);
  page.pointer(true);
  assert.equal(keys(page).focus, 'terminal');
  page.field.focus();
  page.pointer(false);
  assert.equal(keys(page).focus, 'field');
});

// The pointer that changes while the terminal loads: the keys go to it once
// it is there.
test('the pointer changes while the terminal loads', { skip }, async () => {
  const thrown = [];
  const page = await open({
    touch: true,
    terminal: (...args) => {
      const { window } = globalThis;
      window.addEventListener('error', (e) => thrown.push(e.error));
      window.document.getElementById('field').focus();
      const coarse = window.matchMedia('(pointer: coarse)');
      coarse.matches = false;
      coarse.dispatchEvent(new window.Event('change'));
      return headless(15)(...args);
    },
  });
  await until(() => page.term);
  assert.deepEqual(thrown, []);
  assert.deepEqual(keys(page), inTerminal);
});

// With a touch screen the field, though the terminal shows; where the view
// shows, the field whatever the pointer.
test('the field first, where it takes the keys', { skip }, async () => {
  const cases = [
    { name: 'a terminal on a touch screen', open: { terminal: headless(15), touch: true }, view: 'terminal' },
    { name: 'the view with a mouse', open: { touch: false }, view: 'text' },
  ];
  for (const c of cases) {
    const page = await open(c.open);
    await until(() => page.window.cupsize.view() === c.view && (!c.open.terminal || page.term));
    assert.equal(keys(page).focus, 'field', c.name);
    assert.equal(keys(page).form, 'shown', c.name);
    page.document.getElementById('restart').focus();
    page.document.getElementById('scroller').click();
    assert.equal(keys(page).focus, 'field', `${c.name}: a tap on the screen`);
  }
});

// The form's buttons answer without taking the focus: a press on one leaves
// it where it was, in the field (a press on the field is the field's, to
// place its caret), and an answer given with 确定 (or with a key on the
// button) gives it back to the field.
test('the field keeps the focus at the form\'s buttons', { skip }, async () => {
  const page = await open();
  const { document, window } = page;
  for (const b of [...document.querySelectorAll('#answer button'), page.field]) {
    const press = new window.MouseEvent('mousedown', { bubbles: true, cancelable: true });
    b.dispatchEvent(press);
    assert.equal(press.defaultPrevented, b !== page.field, `a press on ${b.textContent || 'the field'}: the focus where it was`);
  }
  document.getElementById('answer').querySelector('button[type=submit]').focus();
  page.type('85');
  page.enter();
  assert.equal(document.activeElement, page.field, 'the field after 确定');
  await page.asked(2);
  assert.equal(page.input(), '85\n');
});

// Tab in the terminal (xterm.js here a listener on its text field): typed
// while the program reads, and Shift+Tab reaches no terminal, the browser's
// to move the focus; once the program has ended, neither does. WebKitGTK's
// Shift+Tab is a key Unidentified of code Tab; a key of code Tab is Tab.
test('Tab in the terminal, and the way out', { skip }, async () => {
  const page = await open({ terminal: headless(15) });
  await until(() => page.window.cupsize.view() === 'terminal');
  const taken = [];
  page.term.textarea.addEventListener('keydown', (e) => taken.push(`${e.shiftKey ? 'Shift+' : ''}${e.key}`));
  const press = (key, code, shiftKey = false) => {
    const e = new page.window.KeyboardEvent('keydown', { key, code, shiftKey, bubbles: true, cancelable: true });
    page.term.textarea.dispatchEvent(e);
    page.term.textarea.dispatchEvent(new page.window.KeyboardEvent('keyup', { key, code, bubbles: true }));
    return e;
  };
  const keys = [['Tab', 'Tab'], ['Tab', 'Tab', true], ['Unidentified', 'Tab', true], ['Unidentified', 'Tab'], ['Tab', ''], ['a', 'KeyA', true]];
  const both = () => keys.forEach((k) => press(...k));
  taken.length = 0;
  both();
  assert.deepEqual(taken, ['Tab', 'Unidentified', 'Tab', 'Shift+a'], 'while the program reads');
  page.term.type('\x04');
  await page.ended();
  taken.length = 0;
  both();
  assert.deepEqual(taken, ['Tab', 'Shift+a'], 'once the program has ended');
  assert.equal(press('Tab', 'Tab').defaultPrevented, false, 'the browser\'s to move the focus');
});

// The field's text as the line takes it: control characters are not text
// (a tab is); Ctrl+D and Ctrl+C only as themselves, not with Alt, Meta or
// while an input method composes; a paste over the selection.
test('what the field sends', { skip }, async () => {
  const page = await open();
  page.field.value = '\x008\x1b[A\x1b\x7f5\t\n';
  page.field.dispatchEvent(new page.window.Event('input'));
  assert.equal(page.field.value, '85\t', 'control characters and escape sequences dropped from the field');
  assert.equal(page.view().at(-1), `${prompts[0]}85\t`);
  page.field.value = '85';
  page.type('');
  for (const more of [{ altKey: true }, { metaKey: true }, { isComposing: true }, { ctrlKey: false }]) {
    assert.equal(page.key('d', more), false, JSON.stringify(more));
    assert.equal(page.key('c', more), false, JSON.stringify(more));
  }
  await tick();
  assert.equal(page.input(), '', 'nothing sent');
  assert.equal(page.status.dataset.exit, undefined, 'nor interrupted');
  const paste = (text, data = { getData: (type) => (type === 'text/plain' ? text : '') }) => {
    const e = new page.window.Event('paste', { cancelable: true });
    e.clipboardData = data;
    page.field.dispatchEvent(e);
    return e.defaultPrevented;
  };
  assert.equal(paste('', null), false, 'a paste of nothing the field has');
  page.field.value = '8x9';
  page.field.setSelectionRange(1, 2);
  assert.equal(paste('5\n7'), true);
  await until(() => page.input() === '85\n' && page.output().endsWith(prompts[1]));
  assert.equal(page.field.value, '79', 'the rest after the last line end, in place of the selection');
  assert.equal(page.view().at(-1), `${prompts[1]}79`, 'the rest typed ahead, after the prompt that reads it');
  assert.equal(page.document.getElementById('field-label').textContent, prompts[1], 'which names the field, without it');
  // Ctrl+D with text sends it without a line end, and the field is empty.
  assert.equal(page.key('d'), true);
  assert.equal(page.field.value, '');
  await until(() => page.input() === '85\n79');
});

// The prompt the program waits at names the field and the terminal's text
// field, and decides the keyboard, again at each prompt.
test('the prompt labels the field and the terminal', { skip }, async () => {
  const page = await open({ terminal: headless(15) });
  await until(() => page.term);
  const label = () => [
    page.document.getElementById('field-label').textContent, page.term.textarea.getAttribute('aria-label'),
    page.field.inputMode, page.field.enterKeyHint, page.document.getElementById('yesno').hidden,
  ];
  const girth = (n) => [prompts[n], prompts[n], 'decimal', 'next', true];
  assert.deepEqual(label(), girth(0));
  const answers = [['85', girth(1)], ['75', [prompts[2], prompts[2], 'text', 'done', false]], ['y', girth(0)], ['90', girth(1)]];
  for (const [i, [answer, then]] of answers.entries()) {
    page.term.type(`${answer}\r`);
    await page.asked(i + 2);
    assert.deepEqual(label(), then, answer);
  }
});

// How a run ends: its status in data-exit, in words in the status line, and
// only a trap (here the screen failing while the program writes) in the
// console. Once it ended, keys that come late to the hidden field (an input
// method's last text, say) go nowhere, and break nothing.
test('the ends of a run, and keys after them', { skip }, async () => {
  let broken = false;
  const breaking = (...args) => {
    const t = headless(15)(...args);
    return { ...t, update: () => (broken ? assert.fail('the screen is broken') : t.update()) };
  };
  const cases = [
    { name: 'a trap', open: { terminal: breaking }, exit: '134', says: '程序出错，已退出。', errors: ['the screen is broken'],
      end(page) {
        page.term.type('85\r');
        broken = true;  // once the line is echoed, before the program takes it
      } },
    { name: 'Ctrl+C', exit: '130', says: '程序已被 Ctrl+C 中断。', errors: [], end: (page) => page.key('c') },
    { name: 'Ctrl+D', exit: '1', says: '输入已结束（Ctrl+D），程序已退出。', errors: [], end: (page) => page.key('d') },
  ];
  const logged = [];
  const error = console.error;
  console.error = (e) => logged.push(e.message);
  try {
    for (const c of cases) {
      broken = false;
      logged.length = 0;
      const page = await open(c.open);
      await until(() => !c.open || page.term);
      const thrown = [];
      page.window.addEventListener('error', (e) => thrown.push(e.error));
      c.end(page);
      assert.equal(await page.ended(), c.exit, c.name);
      assert.equal(page.status.textContent, c.says, c.name);
      assert.deepEqual(logged, c.errors, `${c.name}: the console`);
      broken = false;
      page.type('8');
      page.enter();
      page.key('d');
      const paste = new page.window.Event('paste', { cancelable: true });
      paste.clipboardData = null;
      page.field.dispatchEvent(paste);
      assert.deepEqual(thrown, [], `${c.name}: keys after the end`);
    }
  } finally {
    console.error = error;
  }
});

// The end waits for the key that ended the program to come up, or for the
// page to lose the focus, where it would never be seen to.
test('the end when the page loses the focus', { skip }, async () => {
  const page = await open();
  page.field.dispatchEvent(new page.window.KeyboardEvent('keydown', { key: 'd', ctrlKey: true, cancelable: true }));
  await until(() => page.document.getElementById('answer').hidden);  // the program has ended
  await tick();
  assert.equal(page.status.dataset.exit, undefined, 'not while Ctrl+D is down');
  page.window.dispatchEvent(new page.window.Event('blur'));
  assert.equal(await page.ended(), '1');
});

// A new run: the restart button waits for it to end again, the terminal is
// cleared and has the keys.
test('the restart in a terminal', { skip }, async () => {
  const page = await open({ terminal: headless(15) });
  await until(() => page.window.cupsize.view() === 'terminal');
  page.term.type('85\r');
  await page.asked(2);
  page.term.type('\x04');
  assert.equal(await page.ended(), '1');
  const restart = page.document.getElementById('restart');
  restart.click();
  assert.equal(restart.disabled, true, 'the restart button, until this run ends');
  await page.asked(1);
  await page.window.cupsize.shown();
  assert.equal(page.document.activeElement, page.term.textarea, 'the terminal has the keys');
  assert.ok(!rows(page).some((r) => r.includes('85')), rows(page).join('\n'));
  assert.equal(rows(page).filter((r) => r === prompts[0]).length, 1, rows(page).join('\n'));
});

// window.cupsize, for whoever looks: what the program wrote and read (UTF-8
// decoded across reads); which screen shows; the terminal's columns; a
// promise that the screen shows what was written. (The browser tests take
// limit, the most of each it keeps.)
test('window.cupsize', { skip }, async () => {
  const page = await open();
  const { cupsize } = page.window;
  assert.deepEqual([cupsize.view(), cupsize.cols()], ['text', undefined]);
  await cupsize.shown();
  assert.ok(cupsize.output.endsWith(prompts[0]), cupsize.output);
  // A line longer than a read, which splits a character between two.
  page.type('中'.repeat(6000));
  page.enter();
  await until(() => page.output().endsWith(prompts[1]));
  assert.equal(cupsize.input, `${'中'.repeat(6000)}\n`);

  const labels = [];
  let loading = null;
  const thrown = [];
  const term = await open({
    terminal: (...args) => {
      const t = headless(15)(...args);
      const { window } = globalThis;
      loading = window.cupsize.view();
      // A tap on the screen before there is a terminal to type into.
      window.addEventListener('error', (e) => thrown.push(e.error));
      window.document.getElementById('scroller').click();
      const set = t.textarea.setAttribute.bind(t.textarea);
      t.textarea.setAttribute = (name, value) => (name === 'aria-label' && labels.push(value), set(name, value));
      return t;
    },
  });
  assert.equal(loading, '', 'neither screen while the terminal loads');
  assert.deepEqual(thrown, [], 'a tap then');
  assert.deepEqual([term.window.cupsize.view(), term.window.cupsize.cols()], ['terminal', 80]);
  assert.deepEqual(term.view(), [], 'the view not drawn while the terminal shows');
  term.term.type('8');
  await term.window.cupsize.shown();
  assert.ok(rows(term).includes(`${prompts[0]}8`), rows(term).join('\n'));
  assert.deepEqual([...new Set(labels)], [prompts[0]], 'the terminal named by the prompt only');
});

// The terminal loads once the box is wide enough, which may be after the
// program ended: the page then types into it, and no prompt names it.
test('a terminal that comes after the end', { skip }, async () => {
  const page = await open({ terminal: headless(15), wide: false });
  assert.equal(page.window.cupsize.view(), 'text');
  page.key('d');
  assert.equal(await page.ended(), '1');
  Object.defineProperty(page.document.getElementById('terminal'), 'clientWidth', { value: 1000 });
  page.window.dispatchEvent(new page.window.Event('resize'));
  await until(() => page.window.cupsize.view() === 'terminal');
  assert.equal(page.document.body.dataset.typing, 'terminal');
  assert.equal(page.term.textarea.getAttribute('aria-label'), null);
});

test('the end of a run in words', () => {
  const cases = [
    [0, false, '程序已结束。'],
    [0, true, '程序已结束。'],
    [1, true, '输入已结束（Ctrl+D），程序已退出。'],
    [1, false, '程序出错，已退出。'],
    [130, false, '程序已被 Ctrl+C 中断。'],
    [130, true, '程序已被 Ctrl+C 中断。'],
    [134, true, '程序出错，已退出。'],
    [2, false, '程序出错，已退出。'],
  ];
  for (const [code, eof, says] of cases) assert.equal(ending(code, eof), says, JSON.stringify([code, eof]));
});

// Where the program is needed and missing, the units that run it fail as
// one test, which names it; the rest skip, and nothing fails after them.
test('a missing program, where it is needed: one failure that names it', async () => {
  const none = fileURLToPath(new URL('../../build/web/none.wasm', import.meta.url));
  const why = `no program at ${none} (make web builds it)`;
  const all = fileURLToPath(new URL('all.mjs', import.meta.url));
  const session = fileURLToPath(new URL('session.test.mjs', import.meta.url));
  for (const env of [{ CUPSIZE_WASM: none }, { CUPSIZE_WASM: none, CUPSIZE_REQUIRE: '1' }]) {
    const { code, out } = await new Promise((ok) => execFile(process.execPath, [all, session], { env: { ...process.env, ...env } },
      (e, stdout) => ok({ code: e?.code ?? 0, out: stdout })));
    const failed = out.split('\n').filter((l) => /^not ok|^# (fail|Error)/.test(l));
    assert.deepEqual([code, failed], [1, [`not ok 1 - the page's program is there`, '# fail 1']], JSON.stringify(env));
    assert.ok(out.includes(`error: '${why}'`), out);
    assert.match(out, new RegExp(`# SKIP ${why.replace(/[()]/g, '\\$&')}`));
  }
});

// A program that cannot start says why, in a process of its own
// (unstartable.mjs): a browser without DecompressionStream, or one that
// cannot compile the module (here a file that is no module); no field then.
test('the program that cannot start', { skip }, async () => {
  const browsers = '请使用 Chrome 或 Edge 97、Firefox 113、Safari 16.4 或更新的版本。';
  const cases = [
    { name: 'no DecompressionStream', args: ['--no-decompression'], env: {},
      notice: `这个浏览器缺少 DecompressionStream，无法解压程序。${browsers}`, error: /^ReferenceError: DecompressionStream/ },
    { name: 'a module that does not compile', args: [], env: { CUPSIZE_WASM: fileURLToPath(new URL('../../web/index.html', import.meta.url)) },
      notice: /^这个浏览器无法运行程序（WebAssembly\.instantiate\(\): expected magic word .*）。请使用/, error: /^CompileError: / },
  ];
  const here = (f) => fileURLToPath(new URL(f, import.meta.url));
  const shown = await Promise.all(cases.map((c) => new Promise((ok, fail) => execFile(process.execPath,
    ['--import', here('hooks.mjs'), here('unstartable.mjs'), ...c.args], { env: { ...process.env, ...c.env } },
    (e, out) => (e ? fail(e) : ok(JSON.parse(out)))))));
  for (const [i, c] of cases.entries()) {
    const { notice, errors, ...rest } = shown[i];
    assert.deepEqual(rest, { status: '程序无法启动', exit: null, typing: 'field', form: true, restart: true }, c.name);
    (typeof c.notice === 'string' ? assert.equal : assert.match)(notice, c.notice, c.name);
    assert.equal(errors.length, 1, c.name);
    assert.match(errors[0], c.error, c.name);
  }
});
