#!/usr/bin/env bash
# Every release artifact, into build/, packed from the very files whose tests
# passed (make test records their SHA-256, see tools/tested.py):
#   the .deb and .rpm            build/host/cupsize
#   cupsize_V_linux_M.tar.gz     build/<preset>/cupsize, for each machine M
#   cupsize_V_windows_M.zip      build/<preset>/cupsize.exe
#   cupsize_V_web.zip            build/web
# and SHA256SUMS over them all. A file whose hash is not the one recorded is
# refused, and then nothing is packed. After packing, the program inside each
# package is checked against the record again.
#   tools/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(tools/version.sh)
record=build/host
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# preset, the tested file, the artifact, the program's path inside it.
artifacts=(
  "host build/host/cupsize cupsize_${version}_amd64.deb ./usr/bin/cupsize"
  "host build/host/cupsize cupsize-${version}-1.x86_64.rpm /usr/bin/cupsize"
  "portable build/portable/cupsize cupsize_${version}_linux_x86_64.tar.gz cupsize_${version}/bin/cupsize"
  "aarch64 build/aarch64/cupsize cupsize_${version}_linux_aarch64.tar.gz cupsize_${version}/bin/cupsize"
  "armhf build/armhf/cupsize cupsize_${version}_linux_armhf.tar.gz cupsize_${version}/bin/cupsize"
  "i686 build/i686/cupsize cupsize_${version}_linux_i686.tar.gz cupsize_${version}/bin/cupsize"
  "windows build/windows/cupsize.exe cupsize_${version}_windows_x86_64.zip cupsize.exe"
  "windows-i686 build/windows-i686/cupsize.exe cupsize_${version}_windows_i686.zip cupsize.exe"
  "web build/web cupsize_${version}_web.zip ."
)

echo "== the files, against the hashes recorded when their tests passed"
refused=0
for a in "${artifacts[@]}"; do
  read -r preset file _ _ <<< "$a"
  if [ ! -e "$file" ]; then
    echo "REFUSED: $file is not built (make test builds and tests it)"
    refused=$((refused + 1))
  elif ! python3 tools/tested.py check "$record" "$preset" "$file"; then
    refused=$((refused + 1))
  fi
done
if [ "$refused" -ne 0 ]; then
  echo "make package: $refused refused; nothing packed"
  exit 1
fi

echo "== packing"
# The installable packages and archives, by CPack in each preset's build.
pack() {
  local dir=$1
  rm -f "$dir"/cupsize[_-]*.{deb,rpm,tar.gz,zip}
  (cd "$dir" && cpack > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
}
for preset in $(printf '%s\n' "${artifacts[@]}" | awk '$1 != "web" && !seen[$1]++ {print $1}'); do
  pack "build/$preset"
done
# Each artifact is the one package of its kind that CPack made in its preset's build.
for a in "${artifacts[@]}"; do
  read -r preset _ artifact _ <<< "$a"
  [ "$preset" = web ] && continue
  kind=${artifact##*.}
  [[ $artifact == *.tar.gz ]] && kind=tar.gz
  made=(build/"$preset"/cupsize[_-]*."$kind")
  [ "${#made[@]}" -eq 1 ] && [ -e "${made[0]}" ] ||
    { echo "build/$preset: not one .$kind package from CPack, but: ${made[*]}"; exit 1; }
  cp "${made[0]}" "build/$artifact"
done
# The web page: every file of build/web, as it is.
rm -f build/cupsize_"${version}"_web.zip
python3 - "build/cupsize_${version}_web.zip" build/web << 'EOF'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for top, dirs, files in os.walk(sys.argv[2]):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(top, name)
            z.write(full, os.path.relpath(full, sys.argv[2]))
EOF

echo "== the programs inside the packages, against the same hashes"
for a in "${artifacts[@]}"; do
  read -r preset file artifact inside <<< "$a"
  out=$work/$artifact
  mkdir -p "$out"
  case $artifact in
    *.rpm)
      # rpm lists each file's SHA-256 itself.
      got=$(rpm -qp --dump "build/$artifact" | awk -v f="$inside" '$1 == f {print $4}')
      want=$(cut -d' ' -f1 "$record/tested/$preset.sha256")
      [ "$got" = "$want" ] ||
        { echo "REFUSED: build/$artifact holds $inside with SHA-256 '$got', not $want"; exit 1; }
      echo "build/$artifact: holds $file, as tested"
      continue ;;
    *.deb) dpkg-deb --fsys-tarfile "build/$artifact" | tar -x -C "$out" "$inside" ;;
    *.tar.gz) tar -xzf "build/$artifact" -C "$out" "$inside" ;;
    *.zip) unzip -q "build/$artifact" -d "$out" ;;
  esac
  python3 tools/tested.py check "$record" "$preset" "$out/$inside" > "$work/check" ||
    { cat "$work/check"; echo "REFUSED: build/$artifact holds another file than $file"; exit 1; }
  echo "build/$artifact: holds $file, as tested"
done

cd build
names=()
for a in "${artifacts[@]}"; do
  read -r _ _ artifact _ <<< "$a"
  names+=("$artifact")
done
sha256sum "${names[@]}" > SHA256SUMS
echo "== build/SHA256SUMS"
cat SHA256SUMS
