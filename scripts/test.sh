#!/usr/bin/env bash
# Installs what is needed, builds the plain and the sanitizer trees, and runs every test of both on a
# private virtual display that is started and stopped here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON

jobs=$(nproc)
echo "== tests (plain build)"
scripts/with-xvfb.sh ctest --test-dir build --output-on-failure -j "$jobs"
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
  scripts/with-xvfb.sh ctest --test-dir build-asan --output-on-failure -j "$jobs" --repeat until-pass:2
echo "== packaging (installed files, desktop entry, metadata, manual page, Debian package)"
scripts/check-packaging.sh build
echo "== fuzzing (a short run of every harness of fuzz/ on its seed corpus)"
scripts/fuzz.sh 10
