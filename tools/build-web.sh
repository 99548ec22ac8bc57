#!/bin/sh
# Builds the web page: the WebAssembly program made able to wait for input
# (binaryen's Asyncify, around fd_read) and optimised for size, the page's
# npm packages from the lock file (into a folder of the build), and the
# bundle (web/build.mjs).
#   tools/build-web.sh [--or-skip] PROGRAM.wasm OUT_DIR VERSION
# The packages go into $CUPSIZE_WEB_DEPS, by default web-deps beside OUT_DIR.
# Without a tool it needs, or a registry in reach, the build fails with a
# line that says what is missing; with --or-skip, unless CUPSIZE_REQUIRE_WEB
# is set, it leaves OUT_DIR/skipped.txt saying so instead, for the tests to
# report a skip.
set -eu
skip=
if [ "${1-}" = --or-skip ]; then
  skip=1
  shift
fi
if [ $# -ne 3 ]; then
  echo "usage: $0 [--or-skip] PROGRAM.wasm OUT_DIR VERSION" >&2
  exit 2
fi
wasm=$1 out=$2 version=$3
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
CUPSIZE_WEB_DEPS=${CUPSIZE_WEB_DEPS:-$(dirname "$out")/web-deps}
export CUPSIZE_WEB_DEPS

# With --or-skip, a page that cannot be built is a skip: OUT_DIR then holds
# only skipped.txt, which says why.
skip_for() {
  [ -n "$skip" ] && [ -z "${CUPSIZE_REQUIRE_WEB-}" ] || return 0
  rm -rf "$out"
  mkdir -p "$out"
  echo "the web page is not built: $1" > "$out/skipped.txt"
  echo "$0: skipping the web page: $1 (CUPSIZE_REQUIRE_WEB=1 makes this an error)" >&2
  exit 0
}
# Ends the build for want of what the line names, or skips it.
lack() {
  skip_for "$1"
  echo "$0: $1" >&2
  exit 1
}
[ -f "$wasm" ] || lack "$wasm not found (make wasi builds it)"
for need in node:nodejs npm:npm wasm-opt:binaryen rsvg-convert:librsvg2-bin; do
  command -v "${need%:*}" > /dev/null || lack "${need%:*} not found (Debian package ${need#*:})"
done

# What the page is made from: when none of it has changed since the page in
# OUT_DIR was built, that page stands (the bundle takes half a minute). The
# note of it is kept beside OUT_DIR, as OUT_DIR.inputs: every file in OUT_DIR
# is the page's, and ships.
inputs=$({
  cat "$wasm"
  echo "$version"
  find "$root/web" -path "$root/web/node_modules" -prune -o -type f -print | LC_ALL=C sort | xargs cat
  cat "$root/LICENSE" "$0" "$root/tools/npm-deps.sh"
} | sha256sum)
if [ -f "$out/index.html" ] && [ "$(cat "$out.inputs" 2> /dev/null)" = "$inputs" ] &&
  cmp -s "$root/web/package-lock.json" "$CUPSIZE_WEB_DEPS/node_modules/.installed-lock.json"; then
  exit 0
fi
# A page built before is replaced whole, so that no file of it is left over.
if [ -e "$out/index.html" ] || [ -e "$out/skipped.txt" ]; then
  rm -rf "$out"
  mkdir -p "$out"
fi

status=0
sh "$root/tools/npm-deps.sh" "$root/web" "$CUPSIZE_WEB_DEPS" || status=$?
[ $status -ne 3 ] || skip_for "its npm packages could not be installed (see $CUPSIZE_WEB_DEPS/npm-ci.log)"
[ $status -eq 0 ] || exit $status

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Asyncify assumes no indirect call (through a function pointer) is on the
# stack when the program waits for input, which holds here: main reaches
# fd_read by direct calls alone. Leaving out the instrumentation of indirect
# calls takes 15% off the module.
wasm-opt --strip-debug --strip-producers --asyncify \
  --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read \
  --pass-arg=asyncify-ignore-indirect -Oz \
  "$wasm" -o "$work/cupsize.wasm"
node "$root/web/build.mjs" "$work/cupsize.wasm" "$out" "$version"
echo "$inputs" > "$out.inputs"
