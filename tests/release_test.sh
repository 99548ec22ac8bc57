#!/usr/bin/env bash
# Checks what make package made in build/, for each artifact of targets.txt:
# the .deb passes lintian, the .rpm lists its files, each tarball and zip
# holds exactly its files (no more), each tarball's program is the static one
# for its machine (the one this machine runs, in an empty root too), each
# Windows program carries its version resource; SHA256SUMS and the .buildinfo
# list exactly what was packed, the checksums verify, the .buildinfo names
# the tools, and make package's check refuses a file that is not the one
# whose tests passed. An artifact whose target was not tested is named as
# one the release lacks, with why.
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

# check_deb, check_rpm, check_tarball, check_zip, check_page ARTIFACT TARGET
check_deb() {
  local out
  out=$(lintian --fail-on error,warning "$1" 2>&1 | grep -v '^running with root privileges' || true)
  [ -z "$out" ] || fail "lintian on $1: $out"
}
check_rpm() {
  local files f
  files=$(rpm -qpl "$1")
  for f in /usr/bin/cupsize /usr/share/man/man1/cupsize.1.gz /usr/share/man/zh_CN/man1/cupsize.1.gz \
    /usr/share/doc/cupsize/README.md /usr/share/doc/cupsize/LICENSE; do
    grep -qxF "$f" <<< "$files" || fail "$1 lacks $f"
  done
  rpm -qpi "$1" | grep -q '^License *: MIT' || fail "$1 has no license"
}
# The program for its machine, as file(1) names it, static, with its manual
# pages and documents; the one this machine runs natively, in an empty root.
check_tarball() {
  local top kind
  rm -rf "$tmp/tar"
  mkdir "$tmp/tar"
  tar -xzf "$1" -C "$tmp/tar"
  top=$tmp/tar/cupsize_$version
  exactly "$1" "$tmp/tar" "cupsize_$version/"{bin/cupsize,share/man/man1/cupsize.1.gz} \
    "cupsize_$version/"{share/man/zh_CN/man1/cupsize.1.gz,share/doc/cupsize/{README.md,LICENSE,copyright,changelog.gz}}
  kind=$(file -b "$top/bin/cupsize")
  case $kind in
    *"$(tools/targets.sh machine "$2")"*static*) ;;
    *) fail "$1: bin/cupsize is $kind" ;;
  esac
  if [ "$(tools/targets.sh runner "$2")" = - ]; then
    CUPSIZE_REQUIRE_CHROOT=${CUPSIZE_REQUIRE_CHROOT:-} sh tests/empty_root_test.sh "$top/bin/cupsize" tests/golden ||
      fail "the program of $1 in an empty root"
  fi
}
# The program with its version resource, the README and the license.
check_zip() {
  local kind
  rm -rf "$tmp/win"
  unzip -q "$1" -d "$tmp/win"
  exactly "$1" "$tmp/win" cupsize.exe README.md LICENSE
  kind=$(file -b "$tmp/win/cupsize.exe")
  case $kind in
    *"$(tools/targets.sh machine "$2")"*) ;;
    *) fail "$1: cupsize.exe is $kind" ;;
  esac
  python3 tools/peversion.py "$tmp/win/cupsize.exe" "$version" || fail "the version resource of $1"
}
# The page in one folder, its licences and icons, and each text file beside
# its gzip and brotli forms (for a server that sends them as they are).
check_page() {
  local top=cupsize_${version}_web
  rm -rf "$tmp/web"
  unzip -q "$1" -d "$tmp/web"
  exactly "$1" "$tmp/web" "$top/"{LICENSE,app.js.LEGAL.txt,term.css.LEGAL.txt,term.js.LEGAL.txt,apple-touch-icon.png} \
    "$top/"{icon-192.png,icon-512.png,icon-maskable-512.png} \
    "$top/"{app.js,term.js,icon.svg,index.html,manifest.webmanifest,sw.js}{,.br,.gz}
}

# Each artifact of targets.txt that make package packed; one it left out is
# named, with why, and is a failure only where its target's tests passed.
packed=() program=
while read -r target artifact _; do
  if ! grep -q " $artifact\$" "$build/SHA256SUMS"; then
    if [ -e "$build/host/tested/$target.sha256" ]; then
      fail "SHA256SUMS lacks $artifact, whose tests passed"
    else
      echo "the release lacks $artifact: $target is $(cat "$build/host/tested/$target.outcome" 2> /dev/null ||
        echo "not tested")"
    fi
    continue
  fi
  packed+=("$build/$artifact")
  case $artifact in
    *.deb) check_deb "$build/$artifact" "$target" ;;
    *.rpm) check_rpm "$build/$artifact" "$target" ;;
    *.tar.gz) check_tarball "$build/$artifact" "$target" && program=${program:-$target} ;;
    *.zip) if [ "$(tools/targets.sh file "$target")" = . ]; then check_page "$build/$artifact" "$target"
           else check_zip "$build/$artifact" "$target"; fi ;;
  esac
done < <(tools/targets.sh ships)

# make package's check: a program with one byte more is not the tested one.
if [ -n "$program" ]; then
  cp "$build/$program/$(tools/targets.sh file "$program")" "$tmp/changed"
  printf x >> "$tmp/changed"
  if out=$(python3 tools/tested.py check "$build/host" "$program" "$tmp/changed"); then
    fail "make package would take a changed program: $out"
  else
    echo "a changed program is refused: $out"
  fi
fi

(cd "$build" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS"
[ "$(wc -l < "$build/SHA256SUMS")" -eq ${#packed[@]} ] || fail "SHA256SUMS lists other files than targets.txt's"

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
[ "$(sed -n '/^Checksums-Sha256:/,$p' "$buildinfo" | grep -c '^ ')" -eq ${#packed[@]} ] ||
  fail "$buildinfo lists other checksums than SHA256SUMS"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "release: all checks passed"
