// The page's WASI host (web/src/wasi.js): the answers of its six imports, in
// a real WebAssembly memory.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { wasi, Exit } from '../../web/src/wasi.js';

const EBADF = 8;
const ESPIPE = 70;

// A host over a fresh memory; reads answer from the list given, writes are kept.
function host(answers = []) {
  const memory = new WebAssembly.Memory({ initial: 1, maximum: 4 });
  const written = [];
  const reads = [];
  const h = wasi({
    memory: () => memory,
    read: async (max) => {
      reads.push(max);
      return answers.shift() ?? new Uint8Array(0);
    },
    write: (bytes) => written.push(Buffer.from(bytes).toString()),
  });
  const view = () => new DataView(memory.buffer);
  // Lays out iovecs at 0 for buffers of the given lengths from 1024 on.
  const iovecs = (...lengths) => {
    let at = 1024;
    lengths.forEach((len, i) => {
      view().setUint32(8 * i, at, true);
      view().setUint32(8 * i + 4, len, true);
      at += len;
    });
  };
  return { h, memory, view, iovecs, written, reads };
}

const bytes = (text) => new TextEncoder().encode(text);

test('fd_read', async (t) => {
  const cases = [
    { name: 'a line into one buffer', lens: [16], answer: '85\n', rc: 0, n: 3, at: { 1024: '85\n' } },
    { name: 'a line across two buffers', lens: [2, 8], answer: '８\n', rc: 0, n: 4, at: { 1024: '\xef\xbc', 1026: '\x98\n' } },
    { name: 'the end of input', lens: [16], answer: '', rc: 0, n: 0, at: {} },
    { name: 'no more than asked for', lens: [3, 1], answer: '1234', rc: 0, n: 4, max: 4, at: { 1024: '123', 1027: '4' } },
    // The buffer after the last one counted is not the program's to give.
    { name: 'only the buffers counted', lens: [16, 8], count: 1, answer: '85\n', rc: 0, n: 3, at: { 1024: '85\n' } },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { h, view, iovecs, memory, reads } = host([bytes(c.answer)]);
      iovecs(...c.lens);
      const counted = c.lens.slice(0, c.count ?? c.lens.length);
      assert.equal(await h.fd_read(0, 0, counted.length, 512), c.rc);
      assert.equal(view().getUint32(512, true), c.n, 'bytes read');
      assert.deepEqual(reads, [counted.reduce((a, b) => a + b, 0)], 'the most it may read');
      for (const [at, text] of Object.entries(c.at)) {
        assert.equal(Buffer.from(memory.buffer, Number(at), text.length).toString('latin1'), text, `at ${at}`);
      }
    });
  }
  await t.test('only standard input', async () => {
    const { h, iovecs, reads } = host([bytes('x')]);
    iovecs(4);
    for (const fd of [1, 2, 3]) assert.equal(await h.fd_read(fd, 0, 1, 512), EBADF);
    assert.deepEqual(reads, []);
  });
  // The memory grows while the program waits: the answer goes into the new one.
  await t.test('a memory that grows while the read waits', async () => {
    const memory = new WebAssembly.Memory({ initial: 1, maximum: 4 });
    const h = wasi({
      memory: () => memory,
      read: async () => {
        memory.grow(1);
        return bytes('75\n');
      },
      write: () => {},
    });
    new DataView(memory.buffer).setUint32(0, 70000, true);
    new DataView(memory.buffer).setUint32(4, 8, true);
    assert.equal(await h.fd_read(0, 0, 1, 512), 0);
    assert.equal(Buffer.from(memory.buffer, 70000, 3).toString(), '75\n');
    assert.equal(new DataView(memory.buffer).getUint32(512, true), 3);
  });
});

test('fd_write', async (t) => {
  for (const fd of [1, 2]) {
    await t.test(`to ${fd}`, () => {
      const { h, memory, view, iovecs, written } = host();
      // A fourth buffer lies beyond the three counted.
      iovecs(3, 0, 3, 2);
      new Uint8Array(memory.buffer).set(bytes('85\n国xy'), 1024);
      assert.equal(h.fd_write(fd, 0, 3, 512), 0);
      assert.equal(view().getUint32(512, true), 6, 'bytes written');
      assert.equal(written.join(''), '85\n国');
    });
  }
  await t.test('not to standard input or a file', () => {
    const { h, iovecs, written } = host();
    iovecs(3);
    for (const fd of [0, 3]) assert.equal(h.fd_write(fd, 0, 1, 512), EBADF);
    assert.deepEqual(written, []);
  });
  await t.test('the bytes as they were when written', () => {
    const memory = new WebAssembly.Memory({ initial: 1 });
    const kept = [];
    const h = wasi({ memory: () => memory, read: () => {}, write: (b) => kept.push(b) });
    const v = new DataView(memory.buffer);
    v.setUint32(0, 1024, true);
    v.setUint32(4, 2, true);
    new Uint8Array(memory.buffer).set(bytes('ab'), 1024);
    h.fd_write(1, 0, 1, 512);
    new Uint8Array(memory.buffer).set(bytes('xy'), 1024);
    assert.equal(Buffer.from(kept[0]).toString(), 'ab', 'a copy, not a view of the memory');
  });
});

test('fd_fdstat_get: the standard streams are a terminal', async (t) => {
  for (const fd of [0, 1, 2]) {
    await t.test(`fd ${fd}`, () => {
      const { h, view } = host();
      new Uint8Array(view().buffer).fill(0xff, 256, 280);
      assert.equal(h.fd_fdstat_get(fd, 256), 0);
      const v = view();
      assert.equal(v.getUint8(256), 2, 'a character device');
      assert.equal(v.getUint16(258, true), 0, 'no flags');
      assert.equal(v.getBigUint64(264, true), (1n << 1n) | (1n << 6n), 'read and write rights, no seek or tell');
      assert.equal(v.getBigUint64(272, true), 0n, 'nothing inherited');
    });
  }
  await t.test('no other descriptor', () => {
    const { h } = host();
    assert.equal(h.fd_fdstat_get(3, 256), EBADF);
  });
});

test('fd_seek, fd_close and proc_exit', () => {
  const { h } = host();
  for (const fd of [0, 1, 2, 3]) assert.equal(h.fd_seek(fd, 0n, 0, 512), ESPIPE, `seek ${fd}`);
  for (const [fd, rc] of [[0, 0], [1, 0], [2, 0], [3, EBADF]]) assert.equal(h.fd_close(fd), rc, `close ${fd}`);
  for (const code of [0, 1, 130]) {
    assert.throws(() => h.proc_exit(code), (e) => e instanceof Exit && e.code === code, `exit ${code}`);
  }
});
