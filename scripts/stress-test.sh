#!/usr/bin/env bash
# Runs the README's test command (scripts/test.sh) N times in a row while two CPU-bound processes run
# beside it, started and stopped by this script, and reports each run's result and wall time.
# With --idle-first, one run on the idle machine comes first, for comparison. With --lane NAME, each
# run is only that lane of the test command (scripts/test.sh --lane NAME: plain, wayland or asan) on
# its tree, which that command builds first where it is not built yet.
# Usage: scripts/stress-test.sh N [--idle-first] [--lane NAME]
# Each run's whole output is kept in stress-logs/run-K.log (and run-idle.log; with --lane, the
# lane's name instead of run).
set -uo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 N [--idle-first] [--lane plain|wayland|asan]" >&2
  exit 2
}
runs=${1:-}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || usage
shift
idle_first=0
lane=""
while (($# > 0)); do
  case "$1" in
    --idle-first) idle_first=1 ;;
    --lane)
      [[ $# -ge 2 ]] || usage
      lane=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done
command=(scripts/test.sh)
prefix=run
if [[ -n "$lane" ]]; then
  [[ "$lane" =~ ^(plain|wayland|asan)$ ]] || usage
  command=(scripts/test.sh --lane "$lane")
  prefix=$lane
fi

logs=stress-logs
mkdir -p "$logs"
burners=()
stop_burners() {
  for pid in "${burners[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  burners=()
}
trap stop_burners EXIT

# One run of the test command; prints "<label>: passed|FAILED (status S) in T s".
one_run() {
  local label=$1 log=$2 start end status
  start=$(date +%s.%N)
  "${command[@]}" > "$log" 2>&1
  status=$?
  end=$(date +%s.%N)
  local seconds
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')
  if ((status == 0)); then
    echo "$label: passed in $seconds s"
  else
    echo "$label: FAILED (status $status) in $seconds s; see $log"
    grep -A20 "The following tests FAILED" "$log" | sed 's/^/    /'
  fi
  return $status
}

failed=0
if ((idle_first)); then
  one_run "idle run" "$logs/$prefix-idle.log" || failed=$((failed + 1))
fi

# Two busy loops, one per core of the smallest machine we test on: each keeps one CPU at 100 %.
for _ in 1 2; do
  bash -c 'while :; do :; done' &
  burners+=($!)
done
echo "loaded: two CPU-bound processes running (pids ${burners[*]})"
for ((k = 1; k <= runs; k++)); do
  one_run "loaded run $k of $runs" "$logs/$prefix-$k.log" || failed=$((failed + 1))
done
stop_burners

total=$runs
((idle_first)) && total=$((runs + 1))
echo "$((total - failed)) passed, $failed failed"
((failed == 0))
