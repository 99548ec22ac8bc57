// The page with a program that cannot start, for typing.test.mjs, in a
// process of its own, since a process unpacks the program once: without
// DecompressionStream (--no-decompression), or, with CUPSIZE_WASM a file that
// is no module, a program that does not compile. Prints what the page shows.
//   node --import ./hooks.mjs unstartable.mjs [--no-decompression]
if (process.argv.includes('--no-decompression')) delete globalThis.DecompressionStream;
const errors = [];
console.error = (e) => errors.push(String(e));
const { open, until } = await import('./page_fixture.mjs');
open().catch(() => {});
const el = (id) => globalThis.document?.getElementById(id);
await until(() => el('status')?.textContent === '程序无法启动', 2000).catch(() => {});
console.log(JSON.stringify({
  status: el('status').textContent,
  exit: el('status').dataset.exit ?? null,
  notice: el('notice').textContent,
  typing: document.body.dataset.typing,
  form: el('answer').hidden,
  restart: el('restart').disabled,
  errors,
}));
process.exit(0);
