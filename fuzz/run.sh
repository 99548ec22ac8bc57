#!/usr/bin/env bash
# Runs each fuzz target for SECONDS (default 60) from the seeds in fuzz/corpus,
# as many at once as there are cores, each on a core of its own. New inputs go
# to build/fuzz/corpus; an input that fails is kept as build/fuzz/crash-TARGET-*
# and printed to the log.
set -u
seconds=${1:-60}
cd "$(dirname "$0")/../build/fuzz" || exit 1
targets=(read write utf)

# one TARGET: fuzzes it, and writes what to report to TARGET.out and its
# outcome to TARGET.status.
one() {
  local t=$1 status=0
  mkdir -p "corpus/$t"
  {
    echo "== ${t}_fuzz for ${seconds}s"
    if ! "./${t}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="crash-$t-" \
      "corpus/$t" "../../fuzz/corpus/$t" > "$t.log" 2>&1; then
      tail -n 40 "$t.log"
      for f in crash-"$t"-*; do
        [ -e "$f" ] && { echo "input $f:"; od -A d -c "$f" | head -n 40; }
      done
      status=1
    else
      grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$t.log"
    fi
  } > "$t.out"
  echo "$status" > "$t.status"
}

cores=$(nproc)
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= cores)); do wait -n; done
  one "$t" &
done
wait
status=0
for t in "${targets[@]}"; do
  cat "$t.out"
  [ "$(cat "$t.status" 2> /dev/null)" = 0 ] || status=1
done
exit $status
