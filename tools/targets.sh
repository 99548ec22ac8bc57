#!/bin/sh
# Reads the table of targets, targets.txt (its head says what each field is).
#   tools/targets.sh                 the targets' names, one a line
#   tools/targets.sh FIELD           NAME VALUE, a line for each FIELD line
#   tools/targets.sh FIELD NAME      NAME's values of FIELD, one a line
# The artifacts of ships come with the version (tools/version.sh) for V.
#   tools/targets.sh --check         the table agrees with the files that
#                                    cannot read it: CMakePresets.json, the
#                                    toolchains and the README's downloads
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
table=$root/targets.txt

# field FIELD [NAME]
field() {
  version=
  [ "$1" != ships ] || version=$(sh "$root/tools/version.sh")
  awk -v field="$1" -v only="${2-}" -v version="$version" '
    /^#/ || NF == 0 { next }
    $1 == "target:" { name = $2; next }
    $1 == field ":" && (only == "" || only == name) {
      value = $0
      sub(/^[^:]*:[ \t]*/, "", value)
      if (field == "ships" && match(value, /[_-]V[_.-]/))
        value = substr(value, 1, RSTART) version substr(value, RSTART + 2)
      print (only == "" ? name " " value : value)
    }' "$table"
}

# The README's download rows, as the table has them: | `FILE` | TEXT |.
rows() {
  # shellcheck disable=SC2016 # the backquotes are the README's
  field ships | while read -r _ file text; do printf '| `%s` | %s |\n' "$file" "$text"; done
}

check() {
  status=0
  field build | while read -r name preset toolchain; do
    [ "$preset" = page ] && continue
    grep -q "\"name\": \"$preset\"" "$root/CMakePresets.json" ||
      { echo "$name: CMakePresets.json has no preset $preset" && exit 1; }
    [ -z "$toolchain" ] || [ -f "$root/cmake/$toolchain" ] ||
      { echo "$name: no toolchain cmake/$toolchain" && exit 1; }
  done || status=1
  readme=$(sed -n '/^## Download$/,/^## /p' "$root/README.md" | grep '^| `' || true)
  if [ "$readme" != "$(rows)" ]; then
    echo "README.md's download table is not the one targets.txt gives (<: README, >: targets.txt):"
    printf '%s\n' "$readme" > "${TMPDIR:-/tmp}/readme.$$"
    rows | diff "${TMPDIR:-/tmp}/readme.$$" - || true
    rm -f "${TMPDIR:-/tmp}/readme.$$"
    status=1
  fi
  [ "$status" -ne 0 ] || echo "targets.txt, CMakePresets.json, cmake/ and README.md agree"
  return "$status"
}

case $# in
  0) awk '$1 == "target:" {print $2}' "$table" ;;
  *) if [ "$1" = --check ]; then check; else field "$@"; fi ;;
esac
