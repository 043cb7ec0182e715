#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
# Without an X display the program cannot show its windows: the script then says so and, on a
# private virtual display (scripts/with-xvfb.sh), shows that the program built and starts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZC_BUILD_TESTS=OFF > /dev/null
cmake --build build -j "$(nproc)" --target zentra-checker
program=build/src/app/zentra-checker

if [[ -n "${DISPLAY:-}" ]]; then
  exec "$program" "$@"
fi

echo "run.sh: no X display (DISPLAY is not set): the tool's windows need one." >&2
echo "run.sh: running 'zentra-checker --version' on a private virtual display instead." >&2
exec scripts/with-xvfb.sh "$program" --version
