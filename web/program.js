// The program as the bundle carries it: build.mjs compresses cupsize.wasm
// with deflate and writes that in base64, which a host's gzip then takes to
// a quarter less than the module itself in base64 (24.6 KB against 32.0),
// and which works as well in a page opened from file://, where nothing can
// be fetched. Here it is unpacked, once, to the module's bytes.
import inflate from 'tiny-inflate';
import { packed, size } from 'cupsize.wasm.deflate';

const program = new Uint8Array(size);
inflate(
  Uint8Array.from(atob(packed), (c) => c.charCodeAt(0)),
  program,
);
export default program;
