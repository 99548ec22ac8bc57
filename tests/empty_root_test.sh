#!/bin/sh
# The program in a root that holds nothing but itself: no libraries, no
# loader, no /dev. A program for another machine goes in with the static
# emulator that runs it, and nothing else. Needs chroot, so root; where
# chroot is refused, a skip (77), unless CUPSIZE_REQUIRE is set (CI).
#   empty_root_test.sh PROGRAM PIECES_DIR [STATIC_RUNNER]
# PIECES_DIR is where the build's cases_json wrote the worked example's pieces.
set -u
program=$1 pieces=$2 runner=${3:-}
skip() {
  [ -n "${CUPSIZE_REQUIRE:-}" ] && { echo "$1"; exit 1; }
  echo "skipped: $1"
  exit 77
}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir "$root"
cp "$program" "$root/cupsize"
command=/cupsize
if [ -n "$runner" ]; then
  [ -x "$runner" ] || skip "needs $runner (qemu-user-static) to take into the root"
  cp "$runner" "$root/runner"
  command="/runner /cupsize"
fi

# The worked example, one real pass. chroot itself
# fails with 125, and only where this user may not chroot does that mean a
# skip.
got=$(printf '85\n75\nn\n' | chroot "$root" $command 2> "$work/err"; echo "status $?")
err=$(cat "$work/err")
if [ "${got##*status }" = 125 ]; then
  case $err in
    *"Operation not permitted"*) skip "chroot is not permitted here" ;;
  esac
  echo "chroot failed: $err"
  exit 1
fi

want=$(cat "$pieces/worked"; echo "status 0")
if [ "$got" != "$want" ]; then
  echo "in an empty root the program showed:"
  echo "$got"
  [ -z "$err" ] || echo "and on standard error: $err"
  exit 1
fi
echo "runs in an empty root"
