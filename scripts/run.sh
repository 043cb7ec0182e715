#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
# Everything the set-up and the build print goes to standard error, so that standard output is
# exactly the program's (`./scripts/run.sh > report.txt` keeps a clean report).
# Without an X display the program cannot show its windows: the script then says so and prints the
# check report of this machine, whose OpenGL facts then come from EGL (the machine's GPU, or Mesa's
# software rasterizer where it has none) - no X server is started.
set -euo pipefail
cd "$(dirname "$0")/.."
{
  scripts/setup.sh
  # The whole default target: the program, its probe helper and everything `cmake --install build`
  # installs (manual page, desktop entry, metadata). The test tree is scripts/test.sh's business;
  # it switches the tests on again in the same build folder.
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZC_BUILD_TESTS=OFF
  cmake --build build -j "$(nproc)"
} >&2
program=build/bin/zentra-checker

if [[ -n "${DISPLAY:-}" ]]; then
  exec "$program" "$@"
fi

echo "run.sh: no X display (DISPLAY is not set): the tool's windows need one." >&2
echo "run.sh: printing the check report ('zentra-checker --report') through EGL instead." >&2
exec "$program" --report
