#!/bin/sh
# The Debian packages each target and check needs: the targets' from
# targets.txt, the checks' below; make test, the host build's tests and CI
# all use them. Every target needs the host's too, since the host build tests
# them all. NAME=PACKAGE stands for a command that may come from elsewhere
# (node and npm from their own installer): only where the command is missing
# is the package needed. PACKAGE? is wanted, not needed: installed with the
# rest, but a target without it is still built and tested, but for the tests
# that use it, which say what they lack.
#   tools/deps.sh [--install] NAME...  say what NAME... lack; with --install,
#                                      as root on Debian, install it first
#   tools/deps.sh --lacks NAME...      print what NAME... need and lack;
#                                      status 1 if any
# --all stands for every target and check (CI). Where this is not Debian,
# nothing can be checked, and every target but host lacks all its packages.
set -euf  # no globbing: a wanted package ends in ?
targets=$(dirname "$0")/targets.sh
checks='
libcxx       clang libc++-dev libc++abi-dev
gcc11        g++-11
asan         clang libclang-rt-14-dev
fuzz         clang libclang-rt-14-dev
tidy         clang-tidy g++-mingw-w64-x86-64-posix node=nodejs npm=npm
package      rpm unzip lintian python3-pefile reprotest diffoscope python3-rpm disorderfs faketime locales
bench        valgrind time libbenchmark-dev
'
table=$(sh "$targets" packages; echo "$checks")
needs() {
  echo "$table" | awk -v name="$1" '$1 == name {$1 = ""; print substr($0, 2); found = 1} END {exit !found}' ||
    { echo "$0: no such target or check: $1" >&2 && exit 2; }
}

# The packages of NAME's line that this machine lacks.
lacks() {
  for item in $(needs "$1"); do
    case $item in
      *=*) command -v "${item%%=*}" > /dev/null || echo "${item#*=}" ;;
      *) dpkg-query -W -f='${db:Status-Status}' "${item%\?}" 2> /dev/null | grep -qx installed || echo "$item" ;;
    esac
  done
}

# The words of standard input, but the wanted ones (PACKAGE?).
needed() { xargs -n 1 | grep -v '?$' | xargs; }

case ${1-} in
  --lacks | --install) mode=$1 && shift ;;
  *) mode= ;;
esac
[ "${1-}" != --all ] || set -- $(echo "$table" | awk '{print $1}')
[ $# -gt 0 ] || { sed -n '2,/^set/p' "$0" | sed '$d' >&2 && exit 2; }
for name; do needs "$name" > /dev/null; done
if ! command -v dpkg-query > /dev/null; then
  lacking=$(for name; do [ "$name" = host ] || needs "$name"; done | needed)
  if [ "$mode" = --lacks ]; then
    echo "$lacking"
    [ -z "$lacking" ]
    exit
  fi
  echo "Not Debian: make test builds the host program and the targets that need no package. The Debian packages each needs:"
  for name; do echo "  $name: $(needs "$name")"; done
  exit 0
fi

report= missing=
for name; do
  these=$(lacks "$name" | xargs)
  [ -z "$these" ] && continue
  report="$report$name lacks: $these
"
  missing="$missing $these"
done
[ -n "$missing" ] || exit 0
missing=$(printf '%s\n' $missing | sort -u | xargs)
if [ "$mode" = --lacks ]; then
  lacking=$(echo "$missing" | needed)
  echo "$lacking"
  [ -z "$lacking" ]
  exit
fi
missing=$(printf '%s\n' $missing | tr -d '?' | sort -u | xargs)
i386=
case " $missing " in
  *:i386\ *) dpkg --print-foreign-architectures | grep -qx i386 || i386=1 ;;
esac
if [ "$mode" = --install ] && [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
  echo "installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  # wine32 is the 32-bit side of wine, for the 32-bit Windows program.
  [ -z "$i386" ] || dpkg --add-architecture i386
  apt-get update -qq
  # shellcheck disable=SC2086
  exec apt-get install -y -qq --no-install-recommends $missing
fi
printf '%s' "$report"
echo "Each target that lacks a package is not built or tested; one marked ? is only wanted, by some of its tests. To install them all:"
echo "  sudo sh -c '${i386:+dpkg --add-architecture i386 && }apt-get update && apt-get install --no-install-recommends $missing'"
