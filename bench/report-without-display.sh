#!/usr/bin/env bash
# Wall time of `zentra-checker --report` without an X display (OpenGL through EGL) against the
# reference tools of package mesa-utils, 7 runs of each, alternating, in this one script; prints
# the medians and the ratios. The goal is a ratio of at most 1.2 against `eglinfo -B`; an eglinfo
# without -B (mesa-utils 8.5 of Debian 12 has none; it always prints every platform and config)
# is measured as it is, and `glxinfo -B` on a private virtual display (scripts/with-xvfb.sh,
# started once, its start not counted) is measured beside it, and is the yardstick where eglinfo
# is missing altogether.
#
#   bench/report-without-display.sh [BUILD_DIR]     (default: build)
#
# Exit status 0 when the goal is met against the yardstick, 1 when not, 2 when something is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
program="$build/bin/zentra-checker"
runs=7
if [[ ! -x "$program" ]]; then
  echo "report-without-display: $program is not built" >&2
  exit 2
fi
if ! command -v glxinfo > /dev/null; then
  echo "report-without-display: glxinfo is missing (apt install mesa-utils)" >&2
  exit 2
fi
config=$(mktemp -d "${TMPDIR:-/tmp}/zc-bench.XXXXXX")
trap 'rm -rf "$config"' EXIT

# Microseconds of wall time of one run of the command, with its output discarded.
wall() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || { echo "report-without-display: '$*' failed" >&2; exit 2; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
# eglinfo ends with status 3 when a platform it tries (GBM, Wayland, X11) cannot be initialized,
# as every one but the surfaceless and device platforms cannot without a display.
eglinfo_run() { env -u DISPLAY "$@" > /dev/null 2>&1 || true; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
milliseconds() { awk '{ printf "%s%.1f", (NR > 1 ? " " : ""), $1 / 1000 }'; }

# eglinfo as the yardstick: with -B where it knows the option (its brief output has no config
# table), else as it is.
eglinfo_command=()
if command -v eglinfo > /dev/null; then
  brief=$(env -u DISPLAY eglinfo -B 2> /dev/null || true)
  if [[ "$brief" != *"EGL vendor string"* ]]; then
    echo "report-without-display: eglinfo gives no EGL display here" >&2
    exit 2
  elif [[ "$brief" == *"Configurations:"* ]]; then
    eglinfo_command=(eglinfo)
  else
    eglinfo_command=(eglinfo -B)
  fi
fi

report_times=()
eglinfo_times=()
env -u DISPLAY XDG_CONFIG_HOME="$config" "$program" --report > /dev/null  # warm-up
if ((${#eglinfo_command[@]})); then
  eglinfo_run "${eglinfo_command[@]}"
fi
for ((i = 0; i < runs; ++i)); do
  report_times+=("$(wall env -u DISPLAY XDG_CONFIG_HOME="$config" "$program" --report)")
  if ((${#eglinfo_command[@]})); then
    eglinfo_times+=("$(wall eglinfo_run "${eglinfo_command[@]}")")
  fi
done
# glxinfo -B on one private virtual display, started once.
glxinfo_times=$(scripts/with-xvfb.sh bash -c '
  wall() { local s e; s=$(date +%s%N); glxinfo -B > /dev/null 2>&1 || exit 2; e=$(date +%s%N); echo $(((e - s) / 1000)); }
  glxinfo -B > /dev/null
  for ((i = 0; i < '"$runs"'; ++i)); do wall; done')

report_median=$(printf '%s\n' "${report_times[@]}" | median)
glxinfo_median=$(echo "$glxinfo_times" | median)
echo "zentra-checker --report (no display): median $(echo "$report_median" | milliseconds) ms of $runs runs ($(printf '%s\n' "${report_times[@]}" | milliseconds))"
if ((${#eglinfo_command[@]})); then
  eglinfo_median=$(printf '%s\n' "${eglinfo_times[@]}" | median)
  printf '%-37s median %s ms of %d runs (%s)\n' "${eglinfo_command[*]} (no display):" \
    "$(echo "$eglinfo_median" | milliseconds)" "$runs" "$(printf '%s\n' "${eglinfo_times[@]}" | milliseconds)"
fi
echo "glxinfo -B (private virtual display):  median $(echo "$glxinfo_median" | milliseconds) ms of $runs runs ($(echo "$glxinfo_times" | milliseconds))"
awk -v r="$report_median" -v g="$glxinfo_median" 'BEGIN { printf "ratio against glxinfo -B: %.2f\n", r / g }'
if ((${#eglinfo_command[@]})); then
  yardstick=$eglinfo_median
  name="${eglinfo_command[*]}"
else
  yardstick=$glxinfo_median
  name="glxinfo -B"
fi
awk -v r="$report_median" -v g="$yardstick" -v n="$name" 'BEGIN {
  printf "ratio against %s: %.2f (goal: at most 1.20)\n", n, r / g
  exit (r <= 1.2 * g) ? 0 : 1
}'
