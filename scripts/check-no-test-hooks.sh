#!/usr/bin/env bash
# Checks that a build without the tests (the run command's, a package's) has none of the tests'
# hooks: its programs do not name the build tree (so a copy elsewhere cannot run helpers out of it),
# and ZENTRA_CHECKER_TEST_SYSROOT, which makes the tests' builds read a fixture tree of a simulated
# machine, changes nothing in its report.
# Usage: scripts/check-no-test-hooks.sh BUILD_DIR REPORT_FILE
#   BUILD_DIR    a tree configured with -DZC_BUILD_TESTS=OFF and built
#   REPORT_FILE  that tree's `zentra-checker --report` without a display, as a user got it
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: $0 BUILD_DIR REPORT_FILE}
report=${2:?usage: $0 BUILD_DIR REPORT_FILE}
build=$(cd "$dir" && pwd)
if grep -q '^ZC_BUILD_TESTS:BOOL=ON$' "$build/CMakeCache.txt"; then
  echo "check-no-test-hooks: $dir is configured with the tests" >&2
  exit 1
fi

programs=("$build/bin/zentra-checker" "$build/libexec/zentra-checker/zentra-checker-gui"
          "$build/libexec/zentra-checker/zentra-glprobe" "$build/libexec/zentra-checker/zentra-modelload")
for program in "${programs[@]}"; do
  [[ -x "$program" ]] || { echo "check-no-test-hooks: $program is not built" >&2; exit 1; }
  for hook in "$build/libexec" ZENTRA_CHECKER_TEST_SYSROOT; do
    if grep -qF "$hook" "$program"; then
      echo "check-no-test-hooks: $program contains \"$hook\"" >&2
      exit 1
    fi
  done
done

# The fixture of a simulated machine with an NVIDIA card, another kernel and another processor.
fixture=$PWD/tests/check/data/nvidia
with_hook=$(mktemp)
trap 'rm -f "$with_hook"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY ZENTRA_CHECKER_TEST_SYSROOT="$fixture" \
  "$build/bin/zentra-checker" --report > "$with_hook"
# The memory in use and (without cpufreq) the clock change from one run to the next; everything
# else is the same machine's.
steady() { grep -vE '^(メモリー使用量|クロック):' "$1"; }
if ! diff <(steady "$report") <(steady "$with_hook") >&2; then
  echo "check-no-test-hooks: ZENTRA_CHECKER_TEST_SYSROOT changed the report (above)" >&2
  exit 1
fi
echo "no test hooks: the programs of $dir name no build folder, and ZENTRA_CHECKER_TEST_SYSROOT is ignored"
