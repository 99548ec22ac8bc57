#!/usr/bin/env bash
# Every release artifact of targets.txt (its ships lines), into OUT (build/
# unless given), packed from the very files whose tests passed (make test
# records their SHA-256, see tools/tested.py):
#   the .deb and .rpm            build/host/cupsize, by CPack
#   cupsize_V_linux_M.tar.gz     build/<target>/cupsize, for each machine M
#   cupsize_V_windows_M.zip      build/<target>/cupsize.exe
#   cupsize_V_web.zip            build/web, as the folder cupsize_V_web
# then SHA256SUMS over them all, and cupsize_V.buildinfo: the commit, and the
# tools and versions they were built with. A target whose tests did not pass
# is left out, with a line that says why; a file whose hash is not the one
# recorded is refused, and then nothing is packed. After packing, the program
# inside each package is checked against the record again.
# The same files give the same bytes whenever and wherever they are packed:
# every time in an artifact is tools/source-date.sh's, and nothing is taken
# from the umask, the time zone, the locale, the user or the order of a
# folder (doc/HACKING.md, "Reproducible builds").
#   tools/package.sh [OUT]
#   tools/package.sh --like RECORD OUT   a rebuild's: the targets recorded in
#                                        the folder RECORD (another build's
#                                        build/host/tested), unchecked, for
#                                        the rebuild to be compared whole
set -euo pipefail
cd "$(dirname "$0")/.."
like=
if [ "${1-}" = --like ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --like RECORD OUT" >&2 && exit 2; }
  like=$(cd "$2" && pwd)
  shift 2
fi
out=${1:-build}
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(tools/version.sh)
record=build/host
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=$(tools/source-date.sh)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022

# target, the tested file, the artifact, the program's path inside it: for
# each artifact of a target whose tests passed.
artifacts=()
while read -r target artifact _; do
  file=build/$target/$(tools/targets.sh file "$target")
  file=${file%/.}
  case $artifact in
    *.deb) inside=./usr/bin/cupsize ;;
    *.rpm) inside=/usr/bin/cupsize ;;
    *.tar.gz) inside=cupsize_$version/bin/cupsize ;;
    *) if [ -d "$file" ]; then inside=${artifact%.zip}; else inside=${file##*/}; fi ;;
  esac
  if [ -n "$like" ]; then
    [ -e "$like/$target.sha256" ] || continue
  elif [ ! -e "$record/tested/$target.sha256" ]; then
    echo "left out: $artifact, since $target is $(cat "$record/tested/$target.outcome" 2> /dev/null ||
      echo "not tested (make test tests it)")"
    continue
  fi
  artifacts+=("$target $file $artifact $inside")
done < <(tools/targets.sh ships)
[ ${#artifacts[@]} -gt 0 ] || { echo "make package: no target's tests passed; run make test" && exit 1; }

if [ -z "$like" ]; then
  echo "== the files, against the hashes recorded when their tests passed"
  refused=0
  for a in "${artifacts[@]}"; do
    read -r target file _ _ <<< "$a"
    if [ ! -e "$file" ]; then
      echo "REFUSED: $file is not built (make test builds and tests it)"
      refused=$((refused + 1))
    elif ! python3 tools/tested.py check "$record" "$target" "$file"; then
      refused=$((refused + 1))
    fi
  done
  if [ "$refused" -ne 0 ]; then
    echo "make package: $refused refused; nothing packed"
    exit 1
  fi
fi

echo "== packing, dated $(date -d "@$SOURCE_DATE_EPOCH" -R)"
# quiet COMMAND...: runs it, showing its output only if it fails.
quiet() {
  "$@" > "$work/log" 2>&1 || { cat "$work/log"; return 1; }
}
# zipdir OUT DIR [FOLDER]: every file under DIR (inside FOLDER/ if given), in
# the order of their names, each dated SOURCE_DATE_EPOCH, with a plain mode
# and no extra fields.
zipdir() {
  python3 - "$1" "$2" "${3-}" << 'EOF'
import os, sys, time, zipfile
out, top, folder = sys.argv[1:]
when = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
names = sorted(os.path.relpath(os.path.join(d, f), top) for d, _, fs in os.walk(top) for f in fs)
with zipfile.ZipFile(out, "w") as z:
    for name in names:
        path = os.path.join(top, name)
        info = zipfile.ZipInfo(os.path.join(folder, name), when)
        info.create_system = 3
        info.external_attr = (0o100755 if os.access(path, os.X_OK) else 0o100644) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(path, "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
EOF
}
for a in "${artifacts[@]}"; do
  read -r target file artifact _ <<< "$a"
  stage=$work/stage/$artifact
  case $artifact in
    *.deb | *.rpm)
      # Both from one run of CPack, which dates and normalises what it
      # staged (cmake/normalise.cmake).
      if [ ! -d "$work/cpack" ]; then
        quiet cmake --build "build/$target" --target man
        (cd "build/$target" && quiet cpack -B "$work/cpack")
      fi
      cp "$work/cpack/$artifact" "$out/$artifact" ;;
    *.tar.gz)
      quiet cmake --build "build/$target" --target man
      quiet cmake --install "build/$target" --prefix "$stage/cupsize_$version"
      cmake -DDIR="$stage" -DSOURCE="$PWD" -P cmake/normalise.cmake
      tar -C "$stage" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
        -cf - "cupsize_$version" | gzip -9n > "$out/$artifact" ;;
    *.zip)
      # The page in one folder, so that unzip makes only that.
      if [ -d "$file" ]; then
        zipdir "$out/$artifact" "$file" "${artifact%.zip}"
      else
        quiet cmake --install "build/$target" --prefix "$stage"
        zipdir "$out/$artifact" "$stage"
      fi ;;
  esac
done

[ -z "$like" ] && echo "== the programs inside the packages, against the same hashes"
for a in "${artifacts[@]}"; do
  [ -z "$like" ] || break
  read -r target file artifact inside <<< "$a"
  unpacked=$work/unpacked/$artifact
  mkdir -p "$unpacked"
  case $artifact in
    *.rpm)
      # rpm lists each file's SHA-256 itself.
      got=$(rpm -qp --dump "$out/$artifact" | awk -v f="$inside" '$1 == f {print $4}')
      want=$(cut -d' ' -f1 "$record/tested/$target.sha256")
      [ "$got" = "$want" ] ||
        { echo "REFUSED: $artifact holds $inside with SHA-256 '$got', not $want"; exit 1; }
      echo "$artifact: holds $file, as tested"
      continue ;;
    *.deb) dpkg-deb --fsys-tarfile "$out/$artifact" | tar -x -C "$unpacked" "$inside" ;;
    *.tar.gz) tar -xzf "$out/$artifact" -C "$unpacked" "$inside" ;;
    *.zip) unzip -q "$out/$artifact" -d "$unpacked" ;;
  esac
  python3 tools/tested.py check "$record" "$target" "$unpacked/$inside" > "$work/check" ||
    { cat "$work/check"; echo "REFUSED: $artifact holds another file than $file"; exit 1; }
  echo "$artifact: holds $file, as tested"
done

names=()
for a in "${artifacts[@]}"; do
  read -r _ _ artifact _ <<< "$a"
  names+=("$artifact")
done
(cd "$out" && sha256sum "${names[@]}") > "$out/SHA256SUMS"

# What the artifacts were built with, after the manner of Debian's .buildinfo:
# a rebuild with the same tools gives the same bytes.
{
  echo "Format: 1.0"
  echo "Source: cupsize"
  echo "Version: $version"
  echo "Commit: $(git rev-parse HEAD 2> /dev/null || echo unknown)"
  echo "Source-Date-Epoch: $SOURCE_DATE_EPOCH"
  echo "Build-Distribution: $(sed -n 's/^PRETTY_NAME="\(.*\)"$/\1/p' /etc/os-release), $(cat /etc/debian_version)"
  echo "Build-Architecture: $(dpkg --print-architecture)"
  echo "Node.js: $(node --version)"
  echo "npm-Lock-Sha256: $(sha256sum web/package-lock.json | cut -d' ' -f1)  web/package-lock.json"
  echo "Installed-Build-Depends:"
  # dpkg-query fails when a name matches no package (node installed by hand, say).
  { dpkg-query -W -f '${db:Status-Abbrev} ${Package} (= ${Version})\n' \
    'g++-[0-9]*' 'g++-mingw-w64-*' 'binutils' 'binutils-*-*' 'libc6-dev*' 'libstdc++-*-dev*' \
    'mingw-w64-*-dev' 'clang-[0-9]*' 'lld-[0-9]*' 'llvm-[0-9]*' 'libc++*-dev-wasm32' \
    'libclang-rt-*-dev-wasm32' wasi-libc binaryen 'librsvg2-*' nodejs cmake ninja-build rpm dpkg tar \
    gzip python3 zlib1g 2> /dev/null || true; } |
    awk '$1 == "ii" {$1 = ""; print}' | sort -u | sed '$!s/$/,/'
  echo "Checksums-Sha256:"
  for name in "${names[@]}"; do
    echo " $(sha256sum "$out/$name" | cut -d' ' -f1) $(stat -c %s "$out/$name") $name"
  done
} > "$out/cupsize_$version.buildinfo"

echo "== $out/SHA256SUMS"
cat "$out/SHA256SUMS"
