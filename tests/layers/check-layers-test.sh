#!/usr/bin/env bash
# scripts/check-layers.sh on small source trees made here: a tree whose folders include only
# downwards passes without a word; the same tree with one include of a higher folder fails and
# names that file and line, and nothing else; a folder missing from the layer order fails too.
# Usage: check-layers-test.sh CHECK_LAYERS_SCRIPT
set -euo pipefail
check=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/zc-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the check on $1; sets $out and $status.
run() {
  status=0
  out=$("$check" "$1" 2>&1) || status=$?
}

# Every folder includes itself and folders below it; "render" is in the order but absent.
tree=$work/clean/src
mkdir -p "$tree"/{platform,geometry,framework,pixelformat,check,view,app} "$tree/framework/inner"
printf '#pragma once\n#include <string>\n' > "$tree/platform/P.h"
printf '#include "platform/P.h"\n' > "$tree/geometry/G.cpp"
printf '#pragma once\n#include "platform/P.h"\n#include "framework/F.h"\n' > "$tree/framework/F.h"
printf '#include "framework/F.h"\n#include "platform/P.h"\n\n#include <vector>\n' > "$tree/framework/F.cpp"
printf '#pragma once\n#  include "geometry/G.h"\n' > "$tree/framework/inner/I.h"
printf '#include "framework/F.h"\n' > "$tree/pixelformat/R.h"
printf '#include "pixelformat/R.h"\n#include "framework/F.h"\n' > "$tree/check/C.cpp"
printf '#include "check/C.h"\n#include "gtest/gtest.h"\n' > "$tree/view/V.cpp"
printf '#include "view/V.h"\n#include "check/C.h"\n#include "app/A.h"\n' > "$tree/app/A.cpp"

run "$tree"
[[ $status -eq 0 ]] || fail "the downward tree fails (status $status): $out"
[[ -z "$out" ]] || fail "the downward tree prints: $out"

# The same tree with one include of a higher folder, on line 3 of a file in a nested folder.
upward=$work/upward/src
mkdir -p "$work/upward"
cp -r "$tree" "$upward"
printf '#pragma once\n#  include "geometry/G.h"\n#include "view/V.h"\n' > "$upward/framework/inner/I.h"
run "$upward"
expected="$upward/framework/inner/I.h:3: #include \"view/V.h\" (view is above framework)"
[[ $status -eq 1 ]] || fail "the upward include passes (status $status)"
[[ "$out" == "$expected" ]] || fail "the upward include gives '$out', not '$expected'"

# An include from the lowest folder into the highest, in a header.
highest=$work/highest/src
mkdir -p "$work/highest"
cp -r "$tree" "$highest"
printf '#pragma once\n#include <string>\n#include "app/A.h"\n' > "$highest/platform/P.h"
run "$highest"
expected="$highest/platform/P.h:3: #include \"app/A.h\" (app is above platform)"
[[ $status -eq 1 ]] || fail "the include of app from platform passes (status $status)"
[[ "$out" == "$expected" ]] || fail "the include of app from platform gives '$out', not '$expected'"

# A folder the order does not name.
unknown=$work/unknown/src
mkdir -p "$work/unknown"
cp -r "$tree" "$unknown"
mkdir "$unknown/extras"
printf '#include "platform/P.h"\n' > "$unknown/extras/E.cpp"
run "$unknown"
[[ $status -eq 1 ]] || fail "a folder outside the order passes (status $status)"
[[ "$out" == *"$unknown/extras"* ]] || fail "a folder outside the order is not named: '$out'"

if ((failures > 0)); then
  exit 1
fi
echo "check-layers.sh: downward tree passes, upward includes and unknown folders fail"
