#!/usr/bin/env bash
# cupsize.exe in a real Windows console: wine inside tmux.
#   windows_console_test.sh WINE EXE PIECES_DIR
# Checks the banner, the Chinese prompts and U+25A0 on the screen, full-width
# digits typed at a prompt, clearing with "cls" on "y", Ctrl+C and Ctrl+Z. The
# expected texts are the worked example's pieces, as the build's cases_json
# wrote them to PIECES_DIR (tmux drops trailing blanks, so lines are compared
# without them).
set -u
wine=$1 exe=$2 pieces=$3
line() { sed -n "$2p" "$pieces/$1" | sed 's/ *$//'; }
squares=$(line head 1) drawing=$(line head 4) title=$(line head 11) up=$(line head '$')
down=$(line second 1) again=$(line again 1)
international=$(line international 1) inch=$(line inch 1)
cells=$(grep '^|' "$pieces/worked_after" | tail -n 1 | sed 's/ *$//')
runs=0
sock=cupsize-test-$$-$runs
pane=t
# tmux and the pane both in UTF-8, whatever locale the tests were started in.
tm() { LC_ALL=C.UTF-8 tmux -L "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT
failures=0
fail() { echo "FAIL: $*"; tm capture-pane -t "$pane" -p | sed 's/^/  | /'; failures=$((failures + 1)); }
screen() { tm capture-pane -t "$pane" -p; }

# Waits until the screen shows the text (a fixed string); wine's first start is slow.
wait_for() {
  for _ in $(seq 1 600); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the program in a fresh pane, with the shell told not to take Ctrl+Z.
start() {
  # A server of its own each time: a server that is being killed may still
  # take the next session with it.
  tm kill-server 2>/dev/null
  runs=$((runs + 1))
  sock=cupsize-test-$$-$runs
  tm new-session -d -s "$pane" -x 100 -y 50 -e LC_ALL=C.UTF-8 \
    -e WINEPREFIX="${WINEPREFIX:-}" -e WINEDEBUG=-all bash --norc --noprofile
  tm send-keys -t "$pane" "stty susp undef; clear; '$wine' '$exe'; echo EXIT=\$?" Enter
  wait_for "$up" || fail "no first prompt"
}

start
top=$(screen | head -n 1)
[ "$top" = "$squares" ] || fail "first line is '$top'"
screen | grep -qxF -- "$title" || fail "no title line"
screen | grep -qxF -- "$drawing" || fail "no banner"
tm send-keys -t "$pane" '９０.５' Enter
wait_for "$down" || fail "no second prompt"
tm send-keys -t "$pane" '７０.５' Enter
wait_for "$again" || fail "no repeat prompt"
screen | grep -qxF -- "${international}70.5E" || fail "full-width digits not read as 90.5 and 70.5"
screen | grep -qxF -- "${inch}32E" || fail "no inch size"
screen | grep -qxF -- "$cells" || fail "no table"

tm send-keys -t "$pane" y Enter
cleared=
for _ in $(seq 1 300); do
  screen | grep -qF -- "$international" || { cleared=1; break; }
  sleep 0.1
done
[ -n "$cleared" ] || fail "the screen was not cleared"
wait_for "$up" || fail "no prompt after y"
[ "$(screen | head -n 1)" = "$squares" ] || fail "banner not at the top after y"

tm send-keys -t "$pane" 85 Enter
wait_for "$down" || fail "no second prompt"
tm send-keys -t "$pane" C-c
wait_for "EXIT=" || fail "Ctrl+C did not end it"
code=$(screen | sed -n 's/.*EXIT=\([0-9]*\).*/\1/p' | tail -n 1)
# STATUS_CONTROL_C_EXIT, 0xC000013A, of which the shell sees the low byte.
[ "$code" = 58 ] || fail "Ctrl+C gave status '$code'"

start
tm send-keys -t "$pane" C-z Enter
wait_for "EXIT=" || fail "Ctrl+Z did not end it"
code=$(screen | sed -n 's/.*EXIT=\([0-9]*\).*/\1/p' | tail -n 1)
[ "$code" = 1 ] || fail "Ctrl+Z gave status '$code'"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "windows console: all checks passed"
