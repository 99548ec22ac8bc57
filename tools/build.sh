#!/bin/sh
# Builds one target of targets.txt into build/NAME/: by its configure preset
# and toolchain file, or, for the web page, from another target's program.
#   tools/build.sh [--or-skip] NAME
# --or-skip: a page that cannot be built leaves build/NAME/skipped.txt, for
# its tests to report (see tools/build-web.sh).
set -eu
cd "$(dirname "$0")/.."
skip=
[ "${1-}" != --or-skip ] || { skip=--or-skip && shift; }
[ $# -eq 1 ] || { echo "usage: $0 [--or-skip] NAME" >&2 && exit 2; }
name=$1
build=$(tools/targets.sh build "$name")
[ -n "$build" ] || { echo "$0: no target $name in targets.txt" >&2 && exit 2; }
# shellcheck disable=SC2086 # its words: the preset, and a toolchain or what the page is made from
set -- $build
if [ "$1" = page ]; then
  exec tools/build-web.sh $skip "build/$2/$(tools/targets.sh file "$2")" "build/$name" "$(tools/version.sh)"
fi
cmake --preset "$1" -B "build/$name" ${2:+--toolchain "$PWD/cmake/$2"}
cmake --build "build/$name"
