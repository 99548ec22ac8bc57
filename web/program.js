// The program as the bundle carries it, so that the page works as well opened
// from file://, where no file can be fetched: deflated (zlib), in base64
// (build.mjs), here a promise of the module's bytes, unpacked by the
// browser's own DecompressionStream. Deflated, the bundle is a fifth smaller
// once a host gzips it than with the module's bytes in base64.
/* global PROGRAM_BASE64 */
const packed = Uint8Array.from(atob(PROGRAM_BASE64), (c) => c.charCodeAt(0));
// Without DecompressionStream the promise fails, not the script: the page
// then says why.
export default Promise.resolve().then(() =>
  new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate'))).arrayBuffer());
