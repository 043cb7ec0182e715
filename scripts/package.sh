#!/usr/bin/env bash
# Builds the Debian package of the tool in a tree of its own (default build-pkg), without the tests
# and with Debian's compiler and linker flags (optimisation, fortified functions, stack protector,
# read-only relocations), then makes the package with CPack. Install it with
#   sudo apt install ./build-pkg/zentra-checker_*.deb
# Usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-pkg}

scripts/setup.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Warnings are not errors here: the test builds keep the code free of them, and a package build
# should not fail on a warning that a different compiler version finds.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DZC_BUILD_TESTS=OFF -DZC_WERROR=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" > /dev/null
cmake --build "$dir" -j "$(nproc)"
rm -f "$dir"/zentra-checker_*.deb
(cd "$dir" && cpack --config CPackConfig.cmake > /dev/null)
ls "$dir"/zentra-checker_*.deb
