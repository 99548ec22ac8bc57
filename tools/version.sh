#!/bin/sh
# The program's version, from project() in CMakeLists.txt: the one place it is set.
#   tools/version.sh            prints it
#   tools/version.sh --check    fails unless every file name in README.md has it
root=$(dirname "$0")/..
version=$(awk '/^project\(/ {for (i = 1; i < NF; i++) if ($i == "VERSION") print $(i + 1)}' "$root/CMakeLists.txt")
[ "${1-}" = --check ] || exec echo "$version"
names=$(grep -noE 'cupsize[_-][0-9]+\.[0-9]+\.[0-9]+' "$root/README.md") ||
  { echo "README.md names no file with a version" && exit 1; }
others=$(echo "$names" | grep -v "[_-]$version\$") || exit 0
printf 'README.md names a version other than %s:\n%s\n' "$version" "$others"
exit 1
