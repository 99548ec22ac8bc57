#!/bin/sh
# make NAME on a machine without python3 yet, as on a fresh Debian: its rule is
# still the lifecycle's, which installs python3 first (make -n shows it).
#   make_test.sh SOURCE_DIR
set -u
bin=$(mktemp -d) || exit 1
trap 'rm -rf "$bin"' EXIT
for tool in make bash sh; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
out=$(cd "$1" && PATH=$bin make -n host 2>&1)
case $out in
  *"lifecycle.py build host"*) echo "without python3, make host goes to the lifecycle: $out" ;;
  *) echo "without python3, make host: $out"; exit 1 ;;
esac
