#!/usr/bin/env bash
# The model ladder of `zentra-checker --bench --ladder --json` against the plain GLX program drawing
# the same generated steps through the same calls (`view_bench --ladder`, bench/view/ViewFrameBench.cpp),
# run in turn in this one script (the order swapped every round, so that neither always runs on the
# cooler machine); prints per step the median over the rounds of each side's median frame time and
# their ratio. The goal is a ratio of at most 1.1 at every step both drew.
#
#   bench/ladder-vs-plain.sh [BUILD_DIR] [ROUNDS]    (default: build, 3 rounds; needs an X display,
#                                                     e.g. scripts/with-xvfb.sh bench/ladder-vs-plain.sh)
#
# Both draw with llvmpipe's rasterizer threads off (LP_NUM_THREADS=0, unless set), as view_bench
# always does: on a shared machine those threads would make the comparison one of scheduling.
# Exit status 0 when the goal is met, 1 when not, 2 when something is missing or failed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
rounds=${2:-3}
program="$build/bin/zentra-checker"
plain="$build/bench/view_bench"
for file in "$program" "$plain"; do
  if [[ ! -x "$file" ]]; then
    echo "ladder-vs-plain: $file is not built" >&2
    exit 2
  fi
done
if ! command -v jq > /dev/null; then
  echo "ladder-vs-plain: jq is missing (apt install jq)" >&2
  exit 2
fi
if [[ -z "${DISPLAY:-}" ]]; then
  echo "ladder-vs-plain: no DISPLAY (run it under scripts/with-xvfb.sh)" >&2
  exit 2
fi
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
work=$(mktemp -d "${TMPDIR:-/tmp}/zc-ladder.XXXXXX")
trap 'rm -rf "$work"' EXIT

run_program() {
  XDG_CONFIG_HOME="$work/config" "$program" --bench --ladder --json > "$work/program.$1.json" ||
    { echo "ladder-vs-plain: zentra-checker --bench --ladder failed" >&2; exit 2; }
}
run_plain() {
  "$plain" --ladder > "$work/plain.$1.json" 2> "$work/plain.$1.err" ||
    { cat "$work/plain.$1.err" >&2; echo "ladder-vs-plain: view_bench --ladder failed" >&2; exit 2; }
}

for ((round = 0; round < rounds; ++round)); do
  if ((round % 2 == 0)); then
    run_program "$round"
    run_plain "$round"
  else
    run_plain "$round"
    run_program "$round"
  fi
done
# The plain program's first step against the view's: it draws what the view draws.
cat "$work/plain.0.err"

# "side triangles median_ms" for every row of every run.
for side in program plain; do
  for ((round = 0; round < rounds; ++round)); do
    jq -r --arg side "$side" '.ladder[] | "\($side) \(.triangles) \(.median_ms)"' "$work/$side.$round.json"
  done
done > "$work/rows"

echo "renderer: $(jq -r .renderer "$work/program.0.json"), $(jq -r '"\(.width)x\(.height)"' "$work/program.0.json"), LP_NUM_THREADS=$LP_NUM_THREADS, $rounds rounds taken in turn"
# Steps both sides drew in every round, with the median of each side's medians.
awk -v rounds="$rounds" '
  function median(list,    n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { times[$1, $2] = times[$1, $2] " " $3; count[$1, $2]++; steps[$2] = 1 }
  END {
    printf "%10s %14s %14s %8s\n", "triangles", "program ms", "plain GLX ms", "ratio"
    worst = 0; n = 0
    for (t in steps) order[++n] = t + 0
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && order[j - 1] > order[j]; --j) { x = order[j]; order[j] = order[j - 1]; order[j - 1] = x }
    compared = 0
    for (i = 1; i <= n; ++i) {
      t = order[i]
      if (count["program", t] < rounds || count["plain", t] < rounds) continue
      p = median(times["program", t]); g = median(times["plain", t])
      printf "%10d %14.3f %14.3f %8.3f\n", t, p, g, p / g
      if (p / g > worst) worst = p / g
      compared++
    }
    if (compared == 0) { print "no step drawn by both in every round"; exit 2 }
    printf "largest ratio: %.3f (goal: at most 1.1 at every step)\n", worst
    exit worst <= 1.1 ? 0 : 1
  }' "$work/rows"
