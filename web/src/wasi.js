// A WASI (preview 1) host of just the six imports that cupsize.wasm makes:
// fd_read, fd_write, fd_fdstat_get, fd_seek, fd_close and proc_exit. The
// standard streams are a terminal: a character device without seek or tell,
// so that isatty holds and the program clears the screen as on a terminal.
// fd_read is asynchronous; the module is run through Asyncify, which suspends
// it while a line is awaited.

const EBADF = 8;
const ESPIPE = 70;
const FILETYPE_CHARACTER_DEVICE = 2;
const RIGHTS_FD_READ = 1n << 1n;
const RIGHTS_FD_WRITE = 1n << 6n;

// What proc_exit throws, to leave the module with its status.
export class Exit extends Error {
  constructor(code) {
    super();
    this.code = code;
  }
}

// memory: a function giving the module's memory (known only once it is
// instantiated); read(max): a promise of at most max bytes of standard input,
// none at its end; write(bytes): standard output.
export function wasi({ memory, read, write }) {
  const view = () => new DataView(memory().buffer);
  const bytes = () => new Uint8Array(memory().buffer);
  const iovecs = (iovs, count) => {
    const v = view();
    const out = [];
    for (let i = 0; i < count; i++) out.push([v.getUint32(iovs + 8 * i, true), v.getUint32(iovs + 8 * i + 4, true)]);
    return out;
  };
  return {
    async fd_read(fd, iovs, count, nread) {
      if (fd !== 0) return EBADF;
      const want = iovecs(iovs, count);
      const max = want.reduce((n, [, len]) => n + len, 0);
      const got = await read(max);
      // The memory may have been replaced while the module waited.
      const mem = bytes();
      let at = 0;
      for (const [ptr, len] of want) {
        const part = got.subarray(at, at + len);
        mem.set(part, ptr);
        at += part.length;
      }
      view().setUint32(nread, at, true);
      return 0;
    },
    fd_write(fd, iovs, count, nwritten) {
      if (fd !== 1 && fd !== 2) return EBADF;
      let n = 0;
      for (const [ptr, len] of iovecs(iovs, count)) {
        write(bytes().slice(ptr, ptr + len));
        n += len;
      }
      view().setUint32(nwritten, n, true);
      return 0;
    },
    fd_fdstat_get(fd, stat) {
      if (fd > 2) return EBADF;
      const v = view();
      v.setUint8(stat, FILETYPE_CHARACTER_DEVICE);
      v.setUint16(stat + 2, 0);
      v.setBigUint64(stat + 8, RIGHTS_FD_READ | RIGHTS_FD_WRITE, true);
      v.setBigUint64(stat + 16, 0n);
      return 0;
    },
    fd_seek() {
      return ESPIPE;
    },
    fd_close(fd) {
      return fd > 2 ? EBADF : 0;
    },
    proc_exit(code) {
      throw new Exit(code);
    },
  };
}
