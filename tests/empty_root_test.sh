#!/bin/sh
# The program in a root that holds nothing but itself: no libraries, no
# loader, no /dev. Needs chroot, so root; otherwise a skip (77), unless
# CUPSIZE_REQUIRE_CHROOT is set (CI).
#   empty_root_test.sh PROGRAM GOLDEN_DIR
set -u
program=$1 golden=$2
root=$(mktemp -d) || exit 1
trap 'rm -rf "$root"' EXIT
cp "$program" "$root/cupsize"
if ! chroot "$root" /cupsize < /dev/null > /dev/null 2>&1 && [ "$(id -u)" != 0 ]; then
  [ -n "${CUPSIZE_REQUIRE_CHROOT:-}" ] && { echo "chroot is not allowed here"; exit 1; }
  echo "skipped: chroot needs root"
  exit 77
fi
got=$(printf '85\n75\nn\n' | chroot "$root" /cupsize; echo "status $?")
# The worked example, from the golden files.
want=$(cat "$golden/banner.txt"; sed -n 1p "$golden/prompts.txt" | tr -d '\n'
       sed -n 2p "$golden/prompts.txt" | tr -d '\n'
       printf -- '-----------\n您的尺寸：\n国际标准为75.0A\n转换英寸为34A\n'
       cat "$golden/sheet.txt"; sed -n 3p "$golden/prompts.txt" | tr -d '\n'; echo "status 0")
if [ "$got" != "$want" ]; then
  echo "in an empty root the program showed:"
  echo "$got"
  exit 1
fi
echo "runs in an empty root"
