#!/usr/bin/env bash
# Checks what make package made in build/: the .deb passes lintian, the .rpm
# lists its files, each tarball and zip holds exactly its files (no more),
# each tarball's program is the static one for its machine (the x86-64 one
# runs in an empty root), each Windows program carries its version resource,
# the checksums verify, the .buildinfo names the tools, and make package's
# check refuses a file that is not the one whose tests passed.
#   tests/release_test.sh [VERSION]
set -euo pipefail
cd "$(dirname "$0")/.."
version=${1:-$(tools/version.sh)}
build=build
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# exactly ARCHIVE DIR FILE...: the files under DIR, unpacked from ARCHIVE, are
# the FILEs and no others.
exactly() {
  local archive=$1 dir=$2
  shift 2
  diff <(printf '%s\n' "$@" | LC_ALL=C sort) <(cd "$dir" && find . -type f -printf '%P\n' | LC_ALL=C sort) \
    > "$tmp/diff" || fail "$archive does not hold exactly its files (<: lacks, >: has besides): $(cat "$tmp/diff")"
}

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

# Each tarball: the program for its machine, as file(1) names it, with its
# manual pages and documents.
tarballs=()
for m in "x86_64:x86-64" "aarch64:ARM aarch64" "armhf:ARM, EABI5" "i686:Intel 80386"; do
  tarball=$build/cupsize_${version}_linux_${m%%:*}.tar.gz
  tarballs+=("$tarball")
  rm -rf "$tmp/tar"
  mkdir "$tmp/tar"
  tar -xzf "$tarball" -C "$tmp/tar"
  top=$tmp/tar/cupsize_$version
  exactly "$tarball" "$tmp/tar" "cupsize_$version/"{bin/cupsize,share/man/man1/cupsize.1.gz} \
    "cupsize_$version/"{share/man/zh_CN/man1/cupsize.1.gz,share/doc/cupsize/{README.md,LICENSE,copyright,changelog.gz}}
  kind=$(file -b "$top/bin/cupsize")
  case $kind in
    *"${m#*:}"*static*) ;;
    *) fail "$tarball: bin/cupsize is $kind" ;;
  esac
  if [ "${m%%:*}" = x86_64 ]; then
    CUPSIZE_REQUIRE_CHROOT=${CUPSIZE_REQUIRE_CHROOT:-} sh tests/empty_root_test.sh "$top/bin/cupsize" tests/golden ||
      fail "the tarball's program in an empty root"
  fi
done

# Each zip: the program with its version resource, the README and the license.
zips=()
for m in "x86_64:x86-64" "i686:Intel 80386"; do
  zip=$build/cupsize_${version}_windows_${m%%:*}.zip
  zips+=("$zip")
  rm -rf "$tmp/win"
  unzip -q "$zip" -d "$tmp/win"
  exactly "$zip" "$tmp/win" cupsize.exe README.md LICENSE
  kind=$(file -b "$tmp/win/cupsize.exe")
  case $kind in
    *"${m#*:}"*) ;;
    *) fail "$zip: cupsize.exe is $kind" ;;
  esac
  python3 tools/peversion.py "$tmp/win/cupsize.exe" "$version" || fail "the version resource of $zip"
done

web=$build/cupsize_${version}_web.zip
unzip -q "$web" -d "$tmp/web"
# The page, its licences and icons, and each text file beside its gzip and
# brotli forms (for a server that sends them as they are).
exactly "$web" "$tmp/web" LICENSE app.js.LEGAL.txt term.css.LEGAL.txt term.js.LEGAL.txt apple-touch-icon.png \
  icon-192.png icon-512.png icon-maskable-512.png \
  {app.js,term.js,icon.svg,index.html,manifest.webmanifest,sw.js}{,.br,.gz}

# make package's check: a program with one byte more is not the tested one.
cp "$build/portable/cupsize" "$tmp/changed"
printf x >> "$tmp/changed"
if out=$(python3 tools/tested.py check "$build/host" portable "$tmp/changed"); then
  fail "make package would take a changed program: $out"
else
  echo "a changed program is refused: $out"
fi

(cd "$build" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS"
for f in "$deb" "$rpm" "${tarballs[@]}" "${zips[@]}" "$web"; do
  grep -q " $(basename "$f")\$" "$build/SHA256SUMS" || fail "SHA256SUMS lacks $(basename "$f")"
done

# The .buildinfo: the commit, the date and the tools, and the checksums again.
buildinfo=$build/cupsize_$version.buildinfo
for field in Version Commit Source-Date-Epoch Build-Distribution Node.js npm-Lock-Sha256 \
  Installed-Build-Depends Checksums-Sha256; do
  grep -q "^$field:" "$buildinfo" || fail "$buildinfo has no $field"
done
for tool in g++ g++-mingw-w64-x86-64-posix clang lld llvm binaryen librsvg2-bin; do
  grep -q "^ $tool\(-[0-9][0-9]*\)\? (= " "$buildinfo" || fail "$buildinfo does not name $tool's version"
done
while read -r sum name; do
  grep -q "^ $sum [0-9]* $name\$" "$buildinfo" || fail "$buildinfo has not $name's checksum"
done < "$build/SHA256SUMS"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "release: all checks passed"
