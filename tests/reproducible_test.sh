#!/usr/bin/env bash
# Checks that a release rebuilds bit for bit, after make test and make package:
# every target is built again (make build) from a copy of the source in
# another folder, and packed (tools/package.sh --like: the targets make test
# recorded), under Debian's reprotest, which varies what the first build ran
# under; then every artifact, SHA256SUMS and the .buildinfo are to be the very
# bytes make package put in build/. diffoscope shows how any differs.
#   tests/reproducible_test.sh
#
# The rebuild differs from the first build in:
# - the folder: the copy lies in another, whose name reaches the build (and
#   the rebuild's own tree is on disorderfs, below);
# - the umask (0002), the time zone (GMT-14), the locale (LC_ALL=et_EE.UTF-8,
#   whose collation puts z between s and t; compiled here with localedef,
#   as Debian has only C.UTF-8 compiled without locales-all), PATH (one
#   folder more) and one variable more in the environment;
# - the time: faketime, 180 to 540 days later;
# - HOME: the rebuild's own tree, not the caller's. reprotest's varied HOME,
#   /nonexistent/second-build, is created as root by the packing (Debian's
#   rpm keeps its database in ~/.rpmdb), and /nonexistent is the home of the
#   accounts that must have none; so the fixed one, its tree, serves. npm's
#   cache is the caller's still (npm_config_cache): it holds the lock file's
#   packages, which npm checks against the lock file's hashes, so that the
#   page's packages are installed afresh without the registry;
# - the host and domain name, in a UTS namespace of its own (unshare -r
#   --uts: reprotest's way without sudo, which this machine has not; as root
#   the build needs none);
# - the order of every folder's entries: the copy's tree is mounted through
#   disorderfs (FUSE), which lists each folder in a shuffled order;
# - the number of CPUs: one (taskset), where make test had all. reprotest
#   varies the CPUs upwards from its own control build; here the control is
#   make test's, so its fixed side, --min-cpus=1, is the variation;
# - the kernel: setarch --uname-2.6 (uname says kernel 2.6), and the address
#   layout: ASLR off, where make test had it on. reprotest varies ASLR as
#   on, like make test's; its fixed side, setarch -R, is the variation.
# Not varied: user_group (reprotest's build as another user needs sudo and a
# second account with rights over the tree; CI runs as root on a machine with
# neither, and the packing sets every owner to 0 itself).
#
# What is compared: each artifact and SHA256SUMS, whole, and the .buildinfo but
# for its Commit: line. The copy has no .git, as a source tarball has none, so
# its Commit: says unknown; the commit is the first build's, and the rest of
# the .buildinfo (the date, the tools and the checksums) is to be the same.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
version=$(tools/version.sh)
buildinfo=build/cupsize_$version.buildinfo
if [ ! -f build/SHA256SUMS ] || [ ! -f "$buildinfo" ]; then
  echo "reproducible: no build/SHA256SUMS or $buildinfo (make test, then make package)"
  exit 1
fi
if ! lacking=$(tools/deps.sh --lacks package); then
  echo "reproducible: this machine lacks $lacking (tools/deps.sh --install package installs it)"
  exit 1
fi
start=$SECONDS
tmp=$(mktemp -d)
# Whatever reprotest leaves mounted under it (disorderfs) is unmounted first.
# shellcheck disable=SC2317 # run by the trap
cleanup() {
  awk -v t="$tmp/" 'index($2, t) == 1 {print $2}' /proc/mounts | sort -r |
    while read -r m; do fusermount -u "$m" || umount -l "$m"; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# The artifacts: those SHA256SUMS lists, and the two files about them.
mapfile -t names < <(awk '{print $2}' build/SHA256SUMS)
names+=(SHA256SUMS "cupsize_$version.buildinfo")
# The first build's, laid out as reprotest lays out a build's artifacts.
control=$tmp/control/source-root/rebuilt
mkdir -p "$control"
for name in "${names[@]}"; do cp "build/$name" "$control/"; done
sed -i 's/^Commit: .*/Commit: unknown/' "$control/cupsize_$version.buildinfo"

# The source, the files git tracks, as they are in this tree.
mkdir "$tmp/source"
git ls-files -z | xargs -0 cp --parents -t "$tmp/source"

mkdir "$tmp/locale"
localedef -i et_EE -f UTF-8 "$tmp/locale/et_EE.UTF-8"
# The first build's date, its record of what was tested, and npm's cache.
SOURCE_DATE_EPOCH=$(sed -n 's/^Source-Date-Epoch: //p' "$buildinfo")
CUPSIZE_RECORD=$root/build/host/tested
export SOURCE_DATE_EPOCH CUPSIZE_RECORD LOCPATH=$tmp/locale
if command -v npm > /dev/null; then
  npm_config_cache=$(npm config get cache)
  export npm_config_cache
fi

echo "== every target built again in another folder and packed, under reprotest"
status=0
# shellcheck disable=SC2016 # the build command's shell expands $CUPSIZE_RECORD
TMPDIR=$tmp reprotest --verbosity=1 --diffoscope-arg=--no-progress \
  --diffoscope-arg=--max-diff-block-lines=60 --store-dir "$tmp/store" --control-build "$tmp/control" \
  --variations=+all,-user_group,-home,-num_cpus,-aslr --min-cpus=1 --source-root "$tmp/source" \
  'make build CUPSIZE_INSTALL=no && tools/package.sh --like "$CUPSIZE_RECORD" rebuilt' \
  'rebuilt/*' > "$tmp/reprotest.log" 2>&1 || status=$?
# What reprotest varied, as it says.
sed -n 's/^INFO:reprotest\.build:\(.* variation: .*\)/  \1/p' "$tmp/reprotest.log"
echo "  and, as fixed above: HOME its own tree, one CPU, ASLR off"
echo "(the rebuild took $((SECONDS - start)) s)"

case $status in
  0)
    for name in "${names[@]}"; do echo "$name: the same"; done
    echo "reproducible: every artifact rebuilt the same, and SHA256SUMS and the .buildinfo"
    exit 0 ;;
  1)
    rebuilt=$tmp/store/experiment-1/source-root/rebuilt
    for name in "${names[@]}"; do
      if [ ! -e "$rebuilt/$name" ]; then
        echo "FAIL: $name was not rebuilt"
      elif cmp -s "$control/$name" "$rebuilt/$name"; then
        echo "$name: the same"
      else
        echo "FAIL: $name differs"
      fi
    done
    for f in "$rebuilt"/*; do
      [ ! -e "$f" ] || [ -e "$control/${f##*/}" ] || echo "FAIL: the rebuild packed ${f##*/} besides"
    done
    echo "== how they differ (diffoscope)"
    head -n 2000 "$tmp/store/experiment-1.diffoscope.out"
    echo "reproducible: the rebuild differs" ;;
  *)
    tail -n 150 "$tmp/reprotest.log"
    echo "reproducible: the rebuild failed (reprotest: $status)" ;;
esac
exit 1
