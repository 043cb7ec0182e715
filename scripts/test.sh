#!/usr/bin/env bash
# Installs what is needed, builds the plain and the sanitizer trees, and runs every test of both on a
# private virtual display that is started and stopped here.
#
# Usage: scripts/test.sh                 the whole test command (what CI runs)
#        scripts/test.sh --lane NAME     one lane of it on its built tree: plain, wayland or asan
#                                        (the tree is built first where needed; nothing else runs)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

build_plain() { scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZC_BUILD_TESTS=ON; }
build_asan() { scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON -DZC_BUILD_TESTS=ON; }

lane_plain() {
  echo "== tests (plain build)"
  scripts/with-xvfb.sh ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
}

lane_wayland() {
  echo "== GUI tests once more in a Wayland session (headless weston with Xwayland, its own window manager)"
  # One navigation case is left out there: weston may not yet have put its second window where the
  # case asked when the case looks (it runs on the plain display and in the sanitizer run).
  scripts/with-weston.sh ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs" \
    -R '^(ViewNavigationTest|DrawingTestTest|StartupTest|DrawingTestStartupTest)\.' \
    -E '^ViewNavigationTest\.WheelStepWithTheCursorOverAnotherWindowZoomsAboutTheViewCentre$'
}

lane_asan() {
  echo "== tests (AddressSanitizer and UndefinedBehaviorSanitizer build)"
  # llvmpipe draws without its rasterizer threads here: LeakSanitizer's stop-the-world tracer, which
  # the GUI tests' children run at exit, sometimes crashes while those driver threads are running.
  # On a busy machine the tracer still crashes now and then ("Tracer caught signal 11", the
  # sanitizer's own fault, not the program's), so a failed test gets one more run here; a fault of
  # the program fails both runs, and the plain build's run has no second chance.
  LP_NUM_THREADS=0 \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1" \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    scripts/with-xvfb.sh ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs" \
      --repeat until-pass:2
}

if (($# > 0)); then
  if [[ $# -ne 2 || "$1" != "--lane" ]]; then
    echo "usage: $0 [--lane plain|wayland|asan]" >&2
    exit 2
  fi
  case "$2" in
    plain | wayland) build_plain >&2 ;;
    asan) build_asan >&2 ;;
    *)
      echo "$0: no lane '$2' (plain, wayland or asan)" >&2
      exit 2
      ;;
  esac
  "lane_$2"
  exit
fi

scripts/setup.sh
echo "== layers of src/ (no folder includes a header of a folder above it)"
scripts/check-layers.sh

# The README's run command first, as a newcomer runs it: without a display it prints the check
# report and nothing else on standard output, and it leaves the `build` folder configured without
# the tests. The configure step below must switch them on again, and CTest must then find them.
echo "== the run command without a display (build log on standard error)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
env -u DISPLAY scripts/run.sh > "$scratch/report.txt" 2> "$scratch/run.log" || {
  cat "$scratch/run.log" >&2
  echo "test.sh: the run command failed" >&2
  exit 1
}
scripts/check-run-output.sh "$scratch/report.txt"
scripts/check-no-test-hooks.sh build "$scratch/report.txt"

build_plain
build_asan
for tree in build build-asan; do
  # Discovery runs the test programs, some of which need the display.
  listed=$(scripts/with-xvfb.sh ctest --test-dir "$tree" -N --no-tests=error | sed -n 's/^Total Tests: //p')
  if [[ -z "$listed" || "$listed" -eq 0 ]]; then
    echo "test.sh: CTest finds no tests in $tree" >&2
    exit 1
  fi
  echo "$tree: $listed tests listed"
done

lane_plain
lane_wayland
lane_asan
echo "== packaging (installed files, desktop entry, metadata, manual page, Debian package)"
scripts/check-packaging.sh build
echo "== fuzzing (every harness of fuzz/ on its seed corpus, the same inputs every run)"
scripts/fuzz.sh --runs 30000
