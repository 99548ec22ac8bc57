// The program as the bundle carries it, in base64 (build.mjs), so that the
// page works as well opened from file://, where no file can be fetched; here
// decoded to the module's bytes. Measured against a deflated copy unpacked in
// the page: that is 5.7 KB smaller gzipped, but unpacking it (tiny-inflate,
// or the browser's DecompressionStream) delays the first prompt by more than
// those bytes take to arrive over a slow 4G network.
import { base64 } from 'cupsize.wasm.base64';

const text = atob(base64);
const program = new Uint8Array(text.length);
for (let i = 0; i < text.length; i++) program[i] = text.charCodeAt(i);
export default program;
