// The page whole, through its field and its terminal (page_fixture.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { headless, open, prompts, skip, until } from './page_fixture.mjs';

test('a pass through the field, the view and the live region', { skip }, async () => {
  const page = await open();
  assert.equal(page.status.textContent, '程序运行中');
  assert.equal(page.document.body.dataset.view, 'text', 'the view where the terminal would not fit');
  assert.equal(page.document.body.dataset.typing, 'field');
  assert.deepEqual([page.field.inputMode, page.field.enterKeyHint, page.document.getElementById('yesno').hidden],
    ['decimal', 'next', true], 'a number pad for a girth');
  assert.equal(page.spoken().at(-1), prompts[0], 'the prompt is read out');
  const art = page.document.querySelector('#view canvas');
  assert.deepEqual(art.painted, art.getAttribute('aria-label').split('\n'), 'the banner\'s drawing painted');
  assert.equal(art.style.zoom, '0.5', 'a pixel of it a pixel of the screen');
  page.type('8');
  page.type('6');
  page.field.value = '8';
  page.field.dispatchEvent(new page.window.Event('input'));
  page.type('5');
  assert.equal(page.view().at(-1), `${prompts[0]}85`, 'the field\'s text, as it changes, on the screen');
  page.enter();
  assert.equal(page.field.value, '', 'the field empty again');
  await page.asked(2);
  assert.equal(page.document.getElementById('field-label').textContent, prompts[1]);
  await page.answer('75');
  assert.deepEqual([page.field.inputMode, page.field.enterKeyHint, page.document.getElementById('yesno').hidden],
    ['text', 'done', false], 'letters and the two answers for a question');
  assert.ok(page.view().includes('国际标准为75.0A'), page.view().join('\n'));
  assert.ok(page.spoken().includes('国际标准为75.0A'), page.spoken().join('\n'));
  assert.ok(page.document.querySelector('#view table') && page.document.querySelector('#log table'), 'the table in both');
  page.type('n');
  page.enter();
  assert.equal(await page.ended(), '0');
  assert.equal(page.status.textContent, '程序已结束。');
  assert.equal(page.input(), '85\n75\nn\n', 'what the program read');
  assert.equal(page.document.getElementById('answer').hidden, true, 'no field once it ended');
  const restart = page.document.getElementById('restart');
  assert.equal(restart.disabled, false);
  assert.equal(page.document.activeElement, restart, 'the restart button has the focus');
  restart.click();
  assert.equal(page.status.textContent, '程序运行中');
  assert.equal(page.status.dataset.exit, undefined);
  await page.asked(1);
  assert.equal(page.input(), '', 'a new run');
  assert.deepEqual(page.view().slice(-1), [prompts[0]], 'on a cleared screen');
  const again = page.document.querySelector('#view canvas');
  await until(() => again.painted.length);
  assert.deepEqual([again === art, again.painted], [false, again.getAttribute('aria-label').split('\n')], 'its banner painted anew');
});

// The program gives the page its turn once it has run a while without one,
// and goes on after it: here at an answer a person took their time over.
test('the program goes on after the page\'s turn', { skip }, async () => {
  const page = await open();
  await new Promise((ok) => setTimeout(ok, 60));
  await page.answer('85', '75');
  assert.equal(page.input(), '85\n75\n');
});

test('the ends of a run, in words', { skip }, async () => {
  const cases = [
    { name: 'Ctrl+D on an empty line', keys: [['d']], exit: '1', says: '输入已结束（Ctrl+D），程序已退出。' },
    { name: 'Ctrl+C', keys: [['c']], exit: '130', says: '程序已被 Ctrl+C 中断。' },
    { name: 'Ctrl+C with text selected copies', keys: [['c', 'selected'], ['d']], exit: '1', says: '输入已结束（Ctrl+D），程序已退出。' },
    { name: 'an answer and Ctrl+D', text: '85', keys: [['d'], ['d'], ['d']], exit: '1', says: '输入已结束（Ctrl+D），程序已退出。' },
  ];
  for (const c of cases) {
    const page = await open();
    if (c.text) page.type(c.text);
    for (const [key, selected] of c.keys) {
      if (selected) {
        page.type('8');
        page.field.setSelectionRange(0, 1);
      }
      assert.equal(page.key(key), !selected, `${c.name}: ${key} taken from the field`);
      if (selected) page.field.value = '';
      page.type('');
      await new Promise((ok) => setTimeout(ok, 5));
    }
    assert.equal(await page.ended(), c.exit, c.name);
    assert.equal(page.status.textContent, c.says, c.name);
  }
});

test('the answers y and n as buttons, and a paste of lines', { skip }, async () => {
  const page = await open();
  const paste = (text) => {
    const e = new page.window.Event('paste', { cancelable: true });
    e.clipboardData = { getData: (type) => (type === 'text/plain' ? text : '') };
    page.field.dispatchEvent(e);
    return e.defaultPrevented;
  };
  assert.equal(paste('8'), false, 'text without a line end is the field\'s own');
  page.field.value = '';
  assert.equal(paste('85\r\n75\n9'), true);
  await page.asked(3);
  assert.equal(page.field.value, '9', 'what follows the last line end stays in the field');
  page.field.value = '';
  page.type('');
  page.document.querySelector('[data-line="y"]').click();
  await page.asked(4);
  assert.equal(page.input(), '85\n75\ny\n');
  assert.equal(page.document.activeElement, page.field, 'the field keeps the keys');
  await page.answer('90.5', '70.5');
  page.document.querySelector('[data-line="n"]').click();
  assert.equal(await page.ended(), '0');
  assert.equal(page.input(), '85\n75\ny\n90.5\n70.5\nn\n');
});

// The end takes the focus to the restart button only once the key that ended
// the program is up again, though another key came up just before it went
// down.
test('the end waits for the key that ended it to come up', { skip }, async () => {
  const page = await open();
  const key = (type, key) => page.field.dispatchEvent(new page.window.KeyboardEvent(type, { key }));
  await page.answer('85', '75');
  key('keydown', 'n');
  page.type('n');
  key('keyup', 'n');
  key('keydown', 'Enter');
  page.enter();
  await until(() => page.input().endsWith('n\n'));
  await new Promise((ok) => setTimeout(ok, 50));
  assert.equal(page.status.dataset.exit, undefined, 'not while Enter is down');
  assert.equal(page.document.activeElement, page.field);
  key('keyup', 'Enter');
  assert.equal(await page.ended(), '0');
  assert.equal(page.document.activeElement.id, 'restart');
});

// Where the box holds the table at a readable size, the terminal, typed at
// as a console; where its font would come out too small, or term.js cannot
// be had, the view.
test('the terminal where it fits', { skip }, async () => {
  const page = await open({ terminal: headless(15) });
  const { document } = page;
  await until(() => page.window.cupsize.view() === 'terminal');
  assert.equal(document.body.dataset.view, 'terminal');
  assert.equal(document.body.dataset.typing, 'terminal');
  assert.equal(document.getElementById('answer').hidden, true, 'no field');
  assert.equal(page.window.cupsize.cols(), 80);
  assert.equal(page.term.textarea.getAttribute('aria-label'), prompts[0], 'the terminal\'s field named by the prompt');
  assert.equal(page.term.textarea.tabIndex, 0);
  page.term.type('85\r');
  await page.asked(2);
  page.term.type('75\r');
  await page.asked(3);
  await page.window.cupsize.shown();
  const b = page.term.term.buffer.active;
  const rows = Array.from({ length: b.length }, (_, y) => b.getLine(y).translateToString(true));
  assert.ok(rows.includes(`${prompts[0]}85`) && rows.includes('国际标准为75.0A'), rows.join('\n'));
  page.term.type('n\r');
  assert.equal(await page.ended(), '0');
  assert.equal(page.input(), '85\n75\nn\n');
  document.getElementById('restart').click();
  await page.asked(1);
  assert.equal(page.term.textarea.getAttribute('aria-label'), prompts[0]);
});

test('the view where the terminal would be too small, or cannot be had', { skip }, async () => {
  const small = await open({ terminal: headless(11.5) });
  await until(() => small.term);
  assert.equal(small.window.cupsize.view(), 'text', 'a font below 12 px');
  assert.equal(small.document.getElementById('answer').hidden, false, 'the field');
  await small.answer('85');
  const none = await open({ wide: true });
  await until(() => none.window.cupsize.view() === 'text');
  assert.equal(none.document.querySelectorAll('script[src="term.js"]').length, 0, 'each failed load taken away');
});

// Two pages at once, as the units open them, each keeping its own: the
// screen it shows and its terminal, the prompt it waits at, the program it
// runs, and the key held down in it, which holds back the end of its own run
// alone. (A module's state kept at its top would be the two pages', and so
// would the document, were it reached by the globals the units set for the
// page opened last, not by the elements each part is given.)
test('two pages at once, each with its own', { skip }, async () => {
  const small = await open({ terminal: headless(11.5) });
  await until(() => small.term);
  const big = await open({ terminal: headless(15) });
  await until(() => big.window.cupsize.view() === 'terminal');
  assert.equal(small.window.cupsize.view(), 'text');
  await small.answer('85');
  big.term.type('90\r');
  await big.asked(2);
  assert.deepEqual([small.input(), big.input()], ['85\n', '90\n']);
  const key = (page, type, more) => page.field.dispatchEvent(new page.window.KeyboardEvent(type, { cancelable: true, ...more }));
  const pause = () => new Promise((ok) => setTimeout(ok, 50));
  // Ctrl+D ends the small page's run, its key still down.
  key(small, 'keydown', { key: 'd', ctrlKey: true });
  await until(() => small.document.getElementById('answer').hidden);
  const { typing, view } = big.document.body.dataset;
  assert.deepEqual([typing, view], ['terminal', 'terminal'], 'the big page\'s keys and screen, after the small page\'s end');
  big.term.type('\x04');
  assert.equal(await big.ended(), '1', 'the big page\'s end, with no key down in it');
  await pause();
  key(big, 'keydown', { key: 'Shift' });
  key(big, 'keyup', { key: 'Shift' });
  await pause();
  assert.equal(small.status.dataset.exit, undefined, 'not while Ctrl+D is down in the small page');
  key(small, 'keyup', { key: 'd', ctrlKey: true });
  assert.equal(await small.ended(), '1');
});
