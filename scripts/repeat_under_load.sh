#!/usr/bin/env bash
# Runs one ctest test (by a regular expression of its name) many times, several copies at
# once, while one busy loop per core keeps every core busy: the conditions under which a
# test must still give one verdict. Prints the counts and the durations, and the logs of
# the runs that failed; exit status 1 when any run failed.
#   bash scripts/repeat_under_load.sh REGEX RUNS_PER_COPY [COPIES, 3 when not given]
# e.g. bash scripts/repeat_under_load.sh '^real_window$' 10
# Runs in the build folder (BUILD_DIR, build when unset), after scripts/test.sh or build.sh.
set -euo pipefail
regex=$1
runs=$2
copies=${3:-3}
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/${BUILD_DIR:-build}"
logs=$(mktemp -d)
busy=()
cleanup() {
  [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true
  rm -rf "$logs"
}
trap cleanup EXIT

[ -n "$(cd "$build" && ctest -N -R "$regex" | grep 'Test *#')" ] || { echo "no test matches $regex in $build" >&2; exit 2; }
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  busy+=($!)
done
start=$SECONDS
workers=()
for copy in $(seq "$copies"); do
  (
    cd "$build"
    for run in $(seq "$runs"); do
      t0=$SECONDS
      verdict=passed
      QT_QPA_PLATFORM=offscreen ctest -R "$regex" --output-on-failure >"$logs/$copy-$run.log" 2>&1 || verdict=failed
      echo "$copy $run $verdict $((SECONDS - t0))" >>"$logs/results"
    done
  ) &
  workers+=($!)
done
wait "${workers[@]}"
kill "${busy[@]}" 2>/dev/null || true
busy=()
awk -v copies="$copies" -v wall=$((SECONDS - start)) '
  { n++; if ($3 == "passed") p++; s += $4; if ($4 > max) max = $4; if (min == "" || $4 < min) min = $4 }
  END { printf "%d runs (%d copies at once, every core busy): %d passed, %d failed; a run took %d to %d s, %.1f s on average; %d s in all\n",
               n, copies, p, n - p, min, max, s / n, wall }' "$logs/results"
failed=0
while read -r copy run verdict _; do
  [ "$verdict" = failed ] || continue
  failed=1
  echo "--- copy $copy, run $run:"
  cat "$logs/$copy-$run.log"
done <"$logs/results"
exit $failed
