#!/bin/sh
# Installs the npm packages that SOURCE_DIR's package-lock.json pins into
# DEPS_DIR/node_modules, a folder of the build, never into the source tree;
# nothing happens when they are installed already. Without npm, or without a
# registry in reach (and the packages in npm's cache), it fails with exit
# status 3 and a line that says so.
#   tools/npm-deps.sh SOURCE_DIR DEPS_DIR
set -eu
src=$1 deps=$2
if ! command -v npm > /dev/null; then
  echo "$0: npm not found (Debian package npm)" >&2
  exit 3
fi
mkdir -p "$deps"
if cmp -s "$src/package-lock.json" "$deps/node_modules/.installed-lock.json" &&
  cmp -s "$src/package.json" "$deps/package.json"; then
  exit 0
fi
cp "$src/package.json" "$src/package-lock.json" "$deps/"
# Packages already in npm's cache need no registry; a registry out of reach
# fails within a minute rather than after several.
if ! (cd "$deps" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error \
  --fetch-retries=1 --fetch-retry-mintimeout=2000 --fetch-retry-maxtimeout=5000 \
  --fetch-timeout=20000 > npm-ci.log 2>&1); then
  code=$(sed -n 's/^npm error code //p' "$deps/npm-ci.log" | head -n 1)
  echo "$0: npm ci${code:+ ($code)} could not install the packages of $src/package-lock.json;" \
    "is the npm registry in reach? (the log: $deps/npm-ci.log)" >&2
  exit 3
fi
cp "$src/package-lock.json" "$deps/node_modules/.installed-lock.json"
