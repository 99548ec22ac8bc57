#!/usr/bin/env bash
# Checks what make package made in build/: the .deb passes lintian, the .rpm
# lists its files, the tarball's program runs in an empty root, the Windows
# program carries its version resource, and the checksums verify.
#   tests/release_test.sh VERSION
set -euo pipefail
cd "$(dirname "$0")/.."
version=$1
build=build
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

deb=$build/cupsize_${version}_amd64.deb
out=$(lintian --fail-on error,warning "$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$out" ] || fail "lintian on $deb: $out"

rpm=$build/cupsize-${version}-1.x86_64.rpm
files=$(rpm -qpl "$rpm")
for f in /usr/bin/cupsize /usr/share/man/man1/cupsize.1.gz /usr/share/man/zh_CN/man1/cupsize.1.gz \
  /usr/share/doc/cupsize/README.md /usr/share/doc/cupsize/LICENSE; do
  grep -qxF "$f" <<< "$files" || fail "$rpm lacks $f"
done
rpm -qpi "$rpm" | grep -q '^License *: MIT' || fail "$rpm has no license"

tarball=$build/cupsize_${version}_linux_x86_64.tar.gz
tar -xzf "$tarball" -C "$tmp"
top=$tmp/cupsize_$version
for f in bin/cupsize share/man/man1/cupsize.1.gz share/man/zh_CN/man1/cupsize.1.gz \
  share/doc/cupsize/README.md share/doc/cupsize/LICENSE; do
  [ -f "$top/$f" ] || fail "$tarball lacks cupsize_$version/$f"
done
CUPSIZE_REQUIRE_CHROOT=${CUPSIZE_REQUIRE_CHROOT:-} sh tests/empty_root_test.sh "$top/bin/cupsize" tests/golden ||
  fail "the tarball's program in an empty root"

zip=$build/cupsize_${version}_windows.zip
unzip -q "$zip" -d "$tmp/win"
for f in cupsize.exe README.md LICENSE; do [ -f "$tmp/win/$f" ] || fail "$zip lacks $f"; done
python3 tools/peversion.py "$tmp/win/cupsize.exe" "$version" || fail "the version resource of cupsize.exe"

web=$build/cupsize_${version}_web.zip
unzip -q "$web" -d "$tmp/web"
for f in index.html app.js sw.js manifest.webmanifest icon-512.png LICENSE; do [ -f "$tmp/web/$f" ] || fail "$web lacks $f"; done

(cd "$build" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS"
for f in "$deb" "$rpm" "$tarball" "$zip" "$web"; do
  grep -q " $(basename "$f")\$" "$build/SHA256SUMS" || fail "SHA256SUMS lacks $(basename "$f")"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "release: all checks passed"
