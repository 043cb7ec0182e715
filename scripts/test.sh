#!/usr/bin/env bash
# Installs what is needed, builds the plain and the sanitizer trees, and runs every test of both on a
# private virtual display that is started and stopped here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)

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

scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZC_BUILD_TESTS=ON
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON -DZC_BUILD_TESTS=ON
for tree in build build-asan; do
  # Discovery runs the test programs, some of which need the display.
  listed=$(scripts/with-xvfb.sh ctest --test-dir "$tree" -N --no-tests=error | sed -n 's/^Total Tests: //p')
  if [[ -z "$listed" || "$listed" -eq 0 ]]; then
    echo "test.sh: CTest finds no tests in $tree" >&2
    exit 1
  fi
  echo "$tree: $listed tests listed"
done

echo "== tests (plain build)"
scripts/with-xvfb.sh ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
echo "== GUI tests once more in a Wayland session (headless weston with Xwayland, its own window manager)"
# One navigation case is left out there: weston may not yet have put its second window where the case
# asked when the case looks (it runs on the plain display above and in the sanitizer run below).
scripts/with-weston.sh ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs" \
  -R '^(ViewNavigationTest|DrawingTestTest|StartupTest|DrawingTestStartupTest)\.' \
  -E '^ViewNavigationTest\.WheelStepWithTheCursorOverAnotherWindowZoomsAboutTheViewCentre$'
echo "== tests (AddressSanitizer and UndefinedBehaviorSanitizer build)"
# llvmpipe draws without its rasterizer threads here: LeakSanitizer's stop-the-world tracer, which
# the GUI tests' children run at exit, sometimes crashes while those driver threads are running.
# On a busy machine the tracer still crashes now and then ("Tracer caught signal 11", the
# sanitizer's own fault, not the program's), so a failed test gets one more run here; a fault of
# the program fails both runs, and the plain build's run above has no second chance.
LP_NUM_THREADS=0 \
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  scripts/with-xvfb.sh ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs" \
    --repeat until-pass:2
echo "== packaging (installed files, desktop entry, metadata, manual page, Debian package)"
scripts/check-packaging.sh build
echo "== fuzzing (every harness of fuzz/ on its seed corpus, the same inputs every run)"
scripts/fuzz.sh --runs 30000
