#!/bin/sh
# The Windows program's hardening, in a program built as it is
# (tests/windows_overrun.cpp): an overrun on the stack, and one by a copy that
# _FORTIFY_SOURCE checks, each end it with STATUS_STACK_BUFFER_OVERRUN
# (0xC0000409, of which wine gives the low byte, 9); and its stack guard is
# seeded, differently at each run.
#   windows_overrun_test.sh WINE PROBE
set -u
wine=$1 probe=$2
[ -e "$probe" ] || { echo "$probe is not built"; exit 1; }
failures=0
for how in stack copy; do
  "$wine" "$probe" "$how" < /dev/null
  status=$?
  if [ "$status" -eq 9 ]; then
    echo "an overrun by $how: status 9, STATUS_STACK_BUFFER_OVERRUN"
  else
    echo "FAIL: an overrun by $how gave status $status, not 9 (STATUS_STACK_BUFFER_OVERRUN)"
    failures=$((failures + 1))
  fi
done
one=$("$wine" "$probe" < /dev/null | tr -d '\r') two=$("$wine" "$probe" < /dev/null | tr -d '\r')
echo "two runs: $one; $two"
if ! printf '%s\n' "$one" | grep -Eq '^guard [0-9a-f]{16}$' || [ "$one" = "$two" ] ||
  [ "$one" = "guard 0000000000000000" ] || [ "$one" = "guard 00000000ff0a0000" ]; then
  echo "FAIL: the stack guard is not seeded anew at each run"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
