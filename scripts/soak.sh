#!/usr/bin/env bash
# Long (soak) run of zentra-checker on a private virtual display. Run by hand; not part of the tests.
#
#   scripts/soak.sh [--minutes N]      (N whole minutes, default 10)
#
# Two runs of N minutes each, one after the other, with a debug build of its own (build-soak):
#   1. the interactive tool driven by simulated input (tools/soak/soak_driver): greeting, information
#      dialog, then random navigation of the view, drawing tests restarted from the menu, result
#      dialogs closed; at the end the window is closed;
#   2. zentra-checker --bench --seconds N*60.
# Each run checks and prints, one line each with PASS or FAIL:
#   - no crash: the program was alive to the end and ended with status 0 (the tool once its window
#     was closed);
#   - no GL error: counted inside the program by the preload tools/soak/gl_stats_preload;
#   - resident memory (VmRSS, sampled every 5 s): growth from the end of the warm-up (the first 60 s,
#     or 10% of the run when that is longer) to the end of the run below 1 MiB (each end the lowest
#     sample of its minute);
#   - display lists alive after the warm-up: always the same number.
# Logs and samples stay in the folder printed at the start. Exit status 0 when everything passed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
  echo "usage: $0 [--minutes N]" >&2
  exit 2
}

minutes=10
inner=""
while (($# > 0)); do
  case "$1" in
    --minutes)
      [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || usage
      minutes=$2
      shift 2
      ;;
    --on-display) # internal: the part that runs on the virtual display
      [[ $# -ge 2 ]] || usage
      inner=$2
      shift 2
      ;;
    *) usage ;;
  esac
done

build=$root/build-soak
app=$build/bin/zentra-checker
preload=$build/tools/soak/zc_gl_stats_preload.so
driver=$build/tools/soak/zc_soak_driver

if [[ -z "$inner" ]]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/zc-soak.XXXXXX")
  echo "soak: building the debug tree $build (log $work/build.log)"
  if ! scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Debug -DZC_BUILD_TESTS=OFF -DZC_SOAK_TOOLS=ON > "$work/build.log" 2>&1; then
    tail -n 30 "$work/build.log" >&2
    echo "soak: the build failed" >&2
    exit 1
  fi
  echo "soak: source $(git rev-parse --short HEAD 2>/dev/null || echo '?')$(git diff --quiet HEAD -- src 2>/dev/null || echo ' (with uncommitted changes under src/)')"
  echo "soak: $minutes min per run; logs and samples in $work"
  exec scripts/with-xvfb.sh "$0" --minutes "$minutes" --on-display "$work"
fi

work=$inner
seconds=$((minutes * 60))
# Warm-up: 60 s, or 10% of the run when that is longer; never more than half the run.
warmup=$((seconds / 10 > 60 ? seconds / 10 : 60))
((warmup > seconds / 2)) && warmup=$((seconds / 2))
sample_every=5

# Settings, caches and data of the toolkit away from the user's.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"

now() { # seconds since the epoch, with fractions
  echo "${EPOCHREALTIME/,/.}"
}

stat_of() { # KEY FILE -> the value of "KEY value" in the preload's figures, empty if none
  [[ -f "$2" ]] && awk -v k="$1" '$1 == k { print $2; exit }' "$2" || true
}

# Writes "seconds_since_start rss_kib lists_alive gl_errors swaps lists_confirmed heap_in_use_kib" every few seconds while PID lives.
sampler() {
  local pid=$1 start=$2 stats=$3 out=$4 rss t figures
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [[ -n "$rss" ]] || break
    t=$(awk -v a="$(now)" -v b="$start" 'BEGIN { printf "%.1f", a - b }')
    # One reading of the figures (the program replaces the file while it runs); the figures the
    # program writes as it exits, with its lists gone, end the samples.
    figures=$(awk '{ v[$1] = $2 } END { if (v["exited"] == 1) print "exited"; else print v["lists_alive"], v["gl_errors"], v["swaps"], v["lists_alive_confirmed"], v["heap_in_use_kib"] }' "$stats" 2>/dev/null || true)
    [[ "$figures" != exited ]] || break
    echo "$t $rss $figures" >> "$out"
    sleep "$sample_every"
  done
}

running() { # PID: alive and not yet an unreaped zombie
  kill -0 "$1" 2>/dev/null && [[ "$(awk '$1 == "State:" { print $2 }' "/proc/$1/status" 2>/dev/null)" != Z ]]
}

# Waits up to SECONDS for PID to end; its status in the variable named by the third argument, or
# "killed" after a KILL when it did not end.
wait_for_exit() {
  local pid=$1 limit=$2 __out=$3 i
  for ((i = 0; i < limit * 10; ++i)); do
    if ! running "$pid"; then
      local status=0
      wait "$pid" || status=$?
      printf -v "$__out" '%s' "$status"
      return
    fi
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  printf -v "$__out" '%s' killed
}

all_pass=1
verdict() { # CONDITION_STATUS LABEL TEXT
  local result=PASS
  if [[ "$1" != 0 ]]; then
    result=FAIL
    all_pass=0
  fi
  printf '  %-14s %s  %s\n' "$2" "$3" "$result"
}

# Figures of one run: the samples up to time END (seconds since start; all when empty).
report() {
  local name=$1 samples=$2 stats=$3 crash_ok=$4 crash_text=$5 end=${6:-} frame_record=${7:-}
  echo "$name"
  verdict "$crash_ok" "no crash:" "$crash_text"

  local errors swaps
  errors=$(stat_of gl_errors "$stats")
  swaps=$(stat_of swaps "$stats")
  if [[ -z "$errors" || -z "$swaps" || "$swaps" == 0 ]]; then
    verdict 1 "no GL error:" "not measured (no figures from the preload in $stats)"
  else
    local by_code
    by_code=$(awk '$1 == "gl_error" { printf " %s=%s", $2, $3 } $1 == "first_gl_error" { printf " (first %s after swap %s)", $2, $4 }' "$stats")
    verdict "$([[ "$errors" == 0 ]] && echo 0 || echo 1)" "no GL error:" \
      "$errors GL errors in $swaps buffer swaps${by_code}"
  fi

  # Memory and lists after the warm-up. VmRSS moves up and down by a MiB or two from one sample to
  # the next with what is allocated at that moment (the driver's buffers for a frame, a dialog), so
  # each end of the run is the floor (lowest sample) of its first and last minute after the warm-up
  # (a third of that time in short runs): what stays allocated raises the floor. The least-squares
  # trend over all samples is printed beside.
  local figures
  figures=$(awk -v w="$warmup" -v e="$end" '
    function lowest(x, lo, hi,   i, v) {
      v = x[lo]
      for (i = lo + 1; i <= hi; i++) if (x[i] < v) v = x[i]
      return v
    }
    (e == "" || $1 <= e + 0) && $1 >= w + 0 && $2 != "" {
      n++; t[n] = $1; rss[n] = $2; heap[n] = $7 == "" ? -1 : $7; swaps[n] = $5 + 0
      if (n == 1 || $2 > max) max = $2
      if ($3 == "" || $6 == "") nolists = 1
      if (n == 1 || $3 + 0 < lmin + 0) lmin = $3
      if (n == 1 || $3 + 0 > lmax + 0) lmax = $3
      if (n == 1 || $6 + 0 < cmin + 0) cmin = $6
      if (n == 1 || $6 + 0 > cmax + 0) cmax = $6
    }
    END {
      if (n < 4) { print "none"; exit }
      span = (t[n] - t[1]) / 3; if (span > 60) span = 60
      a = 1; while (a < n && t[a + 1] <= t[1] + span) a++
      b = n; while (b > 1 && t[b - 1] >= t[n] - span) b--
      if (a >= b) { a = int(n / 2); b = a + 1 }
      first = lowest(rss, 1, a); last = lowest(rss, b, n)
      hfirst = lowest(heap, 1, a); hlast = lowest(heap, b, n)
      for (i = 1; i <= n; i++) { st += t[i]; sr += rss[i] }
      mt = st / n; mr = sr / n
      for (i = 1; i <= n; i++) { sxy += (t[i] - mt) * (rss[i] - mr); sxx += (t[i] - mt) ^ 2 }
      trend = sxx > 0 ? sxy / sxx * (t[n] - t[1]) : 0
      printf "%d %.0f %.0f %d %.1f %.1f %.1f %.1f %.0f %s %s %s %s %d %d %d %d %d\n", n, first, last, max, t[1], t[a], t[b], t[n], trend, lmin + 0, lmax + 0, cmin + 0, cmax + 0, nolists, hfirst, hlast, swaps[1], swaps[n]
    }' "$samples")
  if [[ "$figures" == none ]]; then
    verdict 1 "memory:" "too few samples after the ${warmup} s warm-up"
    verdict 1 "display lists:" "too few samples after the ${warmup} s warm-up"
    return
  fi
  local n first last max t0 ta tb t1 trend lmin lmax cmin cmax nolists hfirst hlast sw1 sw2
  read -r n first last max t0 ta tb t1 trend lmin lmax cmin cmax nolists hfirst hlast sw1 sw2 <<< "$figures"
  local growth=$((last - first)) allowance=0
  if [[ -n "$frame_record" ]]; then
    # The benchmark keeps every frame's time (8 bytes) for its percentiles, in an array that
    # doubles as it fills: what that array may have grown by between the two ends is allowed.
    allowance=$(awk -v a="$sw1" -v b="$sw2" 'function cap(x,  c) { c = 1; while (c < x) c *= 2; return c }
      BEGIN { printf "%d", 8 * (cap(b) - cap(a)) / 1024 }')
    echo "  (memory: the benchmark's record of frame times may grow by $(awk -v k="$allowance" 'BEGIN { printf "%.3f", k / 1024 }') MiB between the two ends, $sw1 -> $sw2 frames; allowed beside the limit)"
  fi
  verdict "$((growth - allowance >= 1024 ? 1 : 0))" "memory:" "$(awk -v f="$first" -v l="$last" -v m="$max" -v g="$growth" \
    -v t0="$t0" -v ta="$ta" -v tb="$tb" -v t1="$t1" -v n="$n" -v tr="$trend" -v hf="$hfirst" -v hl="$hlast" 'BEGIN { printf "VmRSS after warm-up %.2f MiB (lowest %s-%s s), final %.2f MiB (lowest %s-%s s), max %.2f MiB, growth %+.3f MiB (limit < 1 MiB; trend %+.3f MiB over %d samples)", f / 1024, t0, ta, l / 1024, tb, t1, m / 1024, g / 1024, tr / 1024, n; if (hf >= 0 && hl >= 0) printf "; C heap in use %.2f -> %.2f MiB (%+.3f)", hf / 1024, hl / 1024, (hl - hf) / 1024 }')"
  if [[ "$nolists" == 1 ]]; then
    verdict 1 "display lists:" "not measured (no figures from the preload)"
  else
    verdict "$([[ "$lmin" == "$lmax" && "$cmin" == "$cmax" ]] && echo 0 || echo 1)" "display lists:" \
      "alive after warm-up: min $lmin, max $lmax (of them lists by glIsList: min $cmin, max $cmax); at exit $(stat_of lists_alive "$stats") (generated $(stat_of lists_generated "$stats"), deleted $(stat_of lists_deleted "$stats"), defined without glGenLists $(stat_of lists_defined_without_gen "$stats"))"
  fi
}

echo "soak: display $DISPLAY, warm-up ${warmup} s, a sample every ${sample_every} s"

# --- 1. the interactive tool, driven by simulated input
gui_stats=$work/gui-gl-figures.txt
gui_samples=$work/gui-samples.txt
: > "$gui_samples"
echo "soak: run 1: the tool with random navigation and drawing tests, $minutes min (driver log $work/gui-driver.log)"
start=$(now)
ZC_GL_STATS_FILE=$gui_stats LD_PRELOAD=$preload "$app" > "$work/gui-app.log" 2>&1 &
app_pid=$!
sampler "$app_pid" "$start" "$gui_stats" "$gui_samples" &
sampler_pid=$!
driver_status=0
"$driver" --seconds "$seconds" > "$work/gui-driver.log" 2>&1 || driver_status=$?
driver_end=$(awk -v a="$(now)" -v b="$start" 'BEGIN { printf "%.1f", a - b }')
# The driver watched the window all along (it fails when the window goes away before it closes it).
app_status=""
wait_for_exit "$app_pid" 60 app_status
wait "$sampler_pid" 2>/dev/null || true
last_sample=$(tail -n 1 "$gui_samples" | awk '{ print $1 }')
crash_ok=1
if [[ "$driver_status" == 0 && "$app_status" == 0 ]]; then
  crash_ok=0
fi
tail -n 1 "$work/gui-driver.log" | sed 's/^\[[^]]*\] /  input: /'
report "run 1: zentra-checker, driven for $minutes min" "$gui_samples" "$gui_stats" "$crash_ok" \
  "driver status $driver_status (every stage reached, window closed at ${driver_end} s), program exit status $app_status, last sample of the live process at ${last_sample:-?} s" \
  "$driver_end"

# --- 2. the view's benchmark
bench_stats=$work/bench-gl-figures.txt
bench_samples=$work/bench-samples.txt
: > "$bench_samples"
echo "soak: run 2: zentra-checker --bench --seconds $seconds"
start=$(now)
ZC_GL_STATS_FILE=$bench_stats LD_PRELOAD=$preload "$app" --bench --seconds "$seconds" > "$work/bench-out.txt" 2> "$work/bench-err.log" &
app_pid=$!
sampler "$app_pid" "$start" "$bench_stats" "$bench_samples" &
sampler_pid=$!
bench_status=""
wait_for_exit "$app_pid" $((seconds + 300)) bench_status
wait "$sampler_pid" 2>/dev/null || true
last_sample=$(tail -n 1 "$bench_samples" | awk '{ print $1 }')
crash_ok=1
if [[ "$bench_status" == 0 ]] && grep -q '^steady state:' "$work/bench-out.txt"; then
  crash_ok=0
fi
sed 's/^/  bench: /' "$work/bench-out.txt"
report "run 2: zentra-checker --bench --seconds $seconds" "$bench_samples" "$bench_stats" "$crash_ok" \
  "exit status $bench_status, last sample of the live process at ${last_sample:-?} s" "" frame-record

if [[ "$all_pass" == 1 ]]; then
  echo "soak: PASS"
  exit 0
fi
echo "soak: FAIL (logs in $work)"
exit 1
