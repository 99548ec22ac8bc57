#!/bin/sh
# Builds the web page: the WebAssembly program made able to wait for input
# (binaryen's Asyncify, around fd_read), the page's JavaScript dependencies
# from the lock file, and the bundle.
#   tools/build-web.sh PROGRAM.wasm OUT_DIR
set -eu
wasm=$1 out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wasm-opt -O2 --strip-debug --strip-producers --asyncify \
  --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read \
  "$wasm" -o "$work/cupsize.wasm"
# npm ci only when the installed packages are not those of the lock file.
if ! cmp -s "$root/web/package-lock.json" "$root/web/node_modules/.package-lock.json.ci" 2> /dev/null; then
  (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$root/web/package-lock.json" "$root/web/node_modules/.package-lock.json.ci"
fi
node "$root/web/build.mjs" "$work/cupsize.wasm" "$out"
