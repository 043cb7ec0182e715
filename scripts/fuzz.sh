#!/usr/bin/env bash
# Builds the fuzz harnesses of fuzz/ (tree build-fuzz, clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 300), two at a time, on a copy of
# its seed corpus: the committed corpus in fuzz/corpus/<harness> is never changed; new inputs go to
# build-fuzz/corpus-work/<harness>, whatever a harness finds to build-fuzz/artifacts/<harness>/,
# and its whole output to build-fuzz/logs/<harness>.log. Prints one line per harness and fails
# when any harness found a crash, a leak, a timeout or ran out of memory.
#
# A run for SECONDS explores: each run mutates from a new random seed and may find what no run
# before it did. With --runs N each harness replays its seed corpus and then executes N inputs
# mutated from a fixed seed, so that every run covers close to the same ground (not exactly: two
# such runs here ended a few percent apart in features and corpus): the test command uses
# that form, as a check that what the harnesses reach still holds rather than a search for new
# faults; exploring is a separate, longer run of this script.
#
# Usage: scripts/fuzz.sh [SECONDS | --runs N] [HARNESS...]   (FUZZ_JOBS sets how many run at once)
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh [SECONDS | --runs N] [HARNESS...]" >&2
  exit 2
}
if [[ "${1:-}" == "--runs" ]]; then
  [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage
  budget=(-runs="$2" -seed=1)
  budget_text="$2 inputs each from seed 1"
  shift 2
else
  seconds=${1:-300}
  shift || true
  [[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
  budget=(-max_total_time="$seconds")
  budget_text="${seconds} s each"
fi
dir=build-fuzz
jobs=${FUZZ_JOBS:-$(($(nproc) < 2 ? $(nproc) : 2))}

echo "== fuzz harnesses: build ($dir)"
# Warnings are the plain and sanitizer builds' business (gcc, -Werror); clang's own extra
# warnings do not stop the fuzzing.
CC=clang CXX=clang++ cmake -S . -B "$dir" -DZC_FUZZ=ON -DZC_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$dir" -j "$(nproc)" > "$dir/build.log" 2>&1 || { cat "$dir/build.log"; exit 1; }

if (($# > 0)); then
  harnesses=("$@")
else
  harnesses=()
  for corpus in fuzz/corpus/*/; do
    harnesses+=("$(basename "$corpus")")
  done
fi

# The harnesses write their inputs as files (sysfs trees, settings files) into scratch folders
# below TMPDIR: a memory file system when there is one (many times faster than a disk for this),
# removed at the end, also of a harness that crashed.
mkdir -p "$dir/logs"
scratch_parent=/dev/shm
[[ -d "$scratch_parent" && -w "$scratch_parent" ]] || scratch_parent=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$scratch_parent/zc-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Harnesses whose every input costs a process: the model loader's harness forks a child that runs
# the loader library on the input (it may crash or hang, as in the program's helper), about ten to
# a hundred inputs a second instead of thousands. In the fixed-seed form they run this many inputs
# at most, so that the test command's step stays within minutes; a timed run is not capped.
declare -A runs_cap=([model_load_fuzzer]=2000)

run_one() {
  local name=$1
  local work=$dir/corpus-work/$name artifacts=$dir/artifacts/$name/
  local own=("${budget[@]}")
  if [[ -n "${runs_cap[$name]:-}" && "${own[0]}" == -runs=* && "${own[0]#-runs=}" -gt "${runs_cap[$name]}" ]]; then
    own[0]=-runs=${runs_cap[$name]}
  fi
  rm -rf "$work" "$artifacts"
  mkdir -p "$work" "$artifacts"
  cp fuzz/corpus/"$name"/* "$work"/
  local status=0
  "$dir/fuzz/$name" "${own[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$work" > "$dir/logs/$name.log" 2>&1 || status=$?
  echo "$status" > "$dir/logs/$name.status"
}

# One line from a harness's log: executions, seconds, coverage at start and end, result.
summarise() {
  local name=$1 log=$dir/logs/$1.log status
  status=$(cat "$dir/logs/$name.status")
  local runs secs start end result
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  start=$(grep -m1 -o 'INITED cov: [0-9]* ft: [0-9]* corp: [0-9]*' "$log" | awk '{print $3 "/" $5 "/" $7}' || true)
  end=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*' "$log" | tail -1 | awk '{print $2 "/" $4 "/" $6}' || true)
  if [[ "$status" == 0 ]]; then
    result=ok
  else
    local what artifact
    what=$(grep -m1 -oE 'ERROR: libFuzzer: [a-z -]+|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer: [a-zA-Z-]+|runtime error: .{0,60}|check failed: .{0,60}|assertion failed: .{0,60}' "$log" || true)
    artifact=$(sed -n 's/.*Test unit written to //p' "$log" | tail -1)
    result="FAILED (exit $status${what:+: $what}${artifact:+; input $artifact})"
  fi
  printf '%-22s executions %10s  seconds %4s  cov/ft/corpus %s -> %s  %s\n' \
    "$name" "${runs:-?}" "${secs:-?}" "${start:-?}" "${end:-?}" "$result"
}

echo "== fuzz harnesses: ${#harnesses[@]}, $budget_text, $jobs at a time"
running=0
for name in "${harnesses[@]}"; do
  if [[ ! -x "$dir/fuzz/$name" || ! -d "fuzz/corpus/$name" ]]; then
    echo "no harness or corpus named $name" >&2
    exit 2
  fi
  run_one "$name" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
for name in "${harnesses[@]}"; do
  summarise "$name"
  [[ "$(cat "$dir/logs/$name.status")" == 0 ]] || failed=1
done
if ((failed)); then
  echo "fuzzing found faults: see $dir/logs and $dir/artifacts" >&2
  exit 1
fi
