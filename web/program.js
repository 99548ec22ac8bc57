// The program as the bundle carries it: build.mjs compresses cupsize.wasm
// with deflate and writes it in base64 (a third smaller over the wire than
// the module itself in base64, gzipped or not, and as at home in a page
// opened from file://). Here it is unpacked, once, to the module's bytes.
import inflate from 'tiny-inflate';
import { packed, size } from 'cupsize.wasm.deflate';

const program = new Uint8Array(size);
inflate(
  Uint8Array.from(atob(packed), (c) => c.charCodeAt(0)),
  program,
);
export default program;
