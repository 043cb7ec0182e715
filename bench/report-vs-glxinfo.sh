#!/usr/bin/env bash
# Wall time of `zentra-checker --report` against `glxinfo -B` (package mesa-utils) on the same
# display: 7 runs of each, alternating, in this one script; prints both medians and their ratio.
# The goal is a ratio of at most 1.2.
#
#   bench/report-vs-glxinfo.sh [BUILD_DIR]     (default: build; needs an X display, e.g.
#                                               scripts/with-xvfb.sh bench/report-vs-glxinfo.sh)
#
# Exit status 0 when the goal is met, 1 when not, 2 when something is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
program="$build/bin/zentra-checker"
runs=7
if [[ ! -x "$program" ]]; then
  echo "report-vs-glxinfo: $program is not built" >&2
  exit 2
fi
if ! command -v glxinfo > /dev/null; then
  echo "report-vs-glxinfo: glxinfo is missing (apt install mesa-utils)" >&2
  exit 2
fi
if [[ -z "${DISPLAY:-}" ]]; then
  echo "report-vs-glxinfo: no DISPLAY (run it under scripts/with-xvfb.sh)" >&2
  exit 2
fi
# The stored settings of the user do not change the report's work; a private folder keeps them
# out of it all the same.
config=$(mktemp -d "${TMPDIR:-/tmp}/zc-bench.XXXXXX")
trap 'rm -rf "$config"' EXIT

# Microseconds of wall time of one run of the command, with its output discarded.
wall() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || { echo "report-vs-glxinfo: '$*' failed" >&2; exit 2; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# The times in milliseconds with one decimal, separated by spaces.
milliseconds() {
  awk '{ printf "%s%.1f", (NR > 1 ? " " : ""), $1 / 1000 }'
}

# One warm-up run of each, so that neither pays for a cold file cache.
XDG_CONFIG_HOME="$config" "$program" --report > /dev/null
glxinfo -B > /dev/null

report_times=()
glxinfo_times=()
for ((i = 0; i < runs; ++i)); do
  report_times+=("$(XDG_CONFIG_HOME="$config" wall "$program" --report)")
  glxinfo_times+=("$(wall glxinfo -B)")
done

report_median=$(printf '%s\n' "${report_times[@]}" | median)
glxinfo_median=$(printf '%s\n' "${glxinfo_times[@]}" | median)
echo "zentra-checker --report: median $(echo "$report_median" | milliseconds) ms of $runs runs ($(printf '%s\n' "${report_times[@]}" | milliseconds))"
echo "glxinfo -B:              median $(echo "$glxinfo_median" | milliseconds) ms of $runs runs ($(printf '%s\n' "${glxinfo_times[@]}" | milliseconds))"
awk -v r="$report_median" -v g="$glxinfo_median" 'BEGIN {
  printf "ratio: %.2f (goal: at most 1.20)\n", r / g
  exit (r <= 1.2 * g) ? 0 : 1
}'
