#!/bin/sh
# The time that dates every release artifact, in seconds since 1970:
# SOURCE_DATE_EPOCH when it is set, else the time of the last commit.
#   tools/source-date.sh
if [ -n "${SOURCE_DATE_EPOCH-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
else
  git -C "$(dirname "$0")/.." log -1 --format=%ct ||
    { echo "$0: not a git clone: set SOURCE_DATE_EPOCH (the release commit's time)" >&2; exit 1; }
fi
