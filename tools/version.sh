#!/bin/sh
# The program's version, from project() in CMakeLists.txt: the one place it is set.
exec awk '/^project\(/ {for (i = 1; i < NF; i++) if ($i == "VERSION") print $(i + 1)}' \
  "$(dirname "$0")/../CMakeLists.txt"
