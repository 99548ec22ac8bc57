#!/usr/bin/env bash
# Checks that a release rebuilds bit for bit, after make test (and before or
# after make package):
# - make package's packing, run twice into two empty folders, at two moments,
#   the second under another umask, time zone and locale, gives the same bytes;
# - the portable program, built again from a copy of the source in another
#   folder, under another umask, time zone, locale and SOURCE_DATE_EPOCH, is
#   the very file whose tests passed.
# Each file that differs is named, and diffoscope shows how, where it is
# installed.
#   tests/reproducible_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
# differ A B: notes that the files A and B differ, and shows how.
differ() {
  echo "FAIL: $1 and $2 differ"
  failures=$((failures + 1))
  if command -v diffoscope > /dev/null; then
    timeout 300 diffoscope --no-progress --text - "$1" "$2" | head -n 150 || true
  fi
}
# elsewhere COMMAND...: runs it under a umask, time zone and locale other than
# the caller's.
elsewhere() {
  local locale=C
  [ "${LC_ALL:-${LANG:-C}}" = C ] && locale=C.UTF-8
  (umask 077 && TZ=XYZ-14 LC_ALL=$locale LANG=$locale "$@")
}

echo "== packing twice"
tools/package.sh "$tmp/one" > "$tmp/one.log" 2>&1 || { cat "$tmp/one.log"; exit 1; }
sleep 2
elsewhere tools/package.sh "$tmp/two" > "$tmp/two.log" 2>&1 || { cat "$tmp/two.log"; exit 1; }
for f in "$tmp"/one/*; do
  if cmp -s "$f" "$tmp/two/${f##*/}"; then echo "${f##*/}: the same"; else differ "$f" "$tmp/two/${f##*/}"; fi
done

echo "== the portable program, built again in another folder"
mkdir "$tmp/elsewhere"
git ls-files -z | xargs -0 cp --parents -t "$tmp/elsewhere"
rebuilt=$tmp/elsewhere/build/portable/cupsize
(cd "$tmp/elsewhere" && export SOURCE_DATE_EPOCH=1 && elsewhere sh -c \
  'cmake --preset portable && cmake --build build/portable --target cupsize') > "$tmp/build.log" 2>&1 ||
  { cat "$tmp/build.log"; exit 1; }
if python3 tools/tested.py check build/host portable "$rebuilt"; then :; else differ build/portable/cupsize "$rebuilt"; fi

if [ "$failures" -ne 0 ]; then
  echo "reproducible: $failures differ"
  exit 1
fi
echo "reproducible: packed twice the same, and the portable program rebuilt as tested"
