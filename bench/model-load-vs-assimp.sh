#!/usr/bin/env bash
# Times reading a model file of about 1 M triangles through the program's loader (the helper
# zentra-modelload, its records over the pipe, the program's reader) against the loader library's
# own command-line tool (`assimp info`, from assimp-utils), alternately, 5 runs each, and prints
# the medians and their ratio (the goal: at most 2).
# Usage: bench/model-load-vs-assimp.sh [BUILD_DIR]   (default build; needs model_load_timing built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
timer="$build/bench/model_load_timing"
[[ -x "$timer" ]] || { echo "build the target model_load_timing in $build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
model="$work/million.stl"
python3 - "$model" <<'PY'
import struct, sys, math
# A sphere-like grid of 1,000,000 triangles as a binary STL (50 MB).
n = 500
with open(sys.argv[1], 'wb') as f:
    f.write(b'\0' * 80 + struct.pack('<I', 2 * n * 1000))
    row = bytearray()
    for i in range(n):
        for j in range(1000):
            a = (i, j, 0.0); b = (i + 1, j, 0.0); c = (i + 1, j + 1, 0.1 * math.sin(i)); d = (i, j + 1, 0.0)
            for t in ((a, b, c), (a, c, d)):
                row += struct.pack('<3f', 0, 0, 1) + b''.join(struct.pack('<3f', *p) for p in t) + b'\0\0'
        f.write(row); row.clear()
PY
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ours=() theirs=()
for _ in 1 2 3 4 5; do
  ours+=("$("$timer" "$model")")
  start=$(date +%s%N)
  assimp info "$model" > /dev/null
  theirs+=("$(( ($(date +%s%N) - start) / 1000000 ))")
done
o=$(printf '%s\n' "${ours[@]}" | median)
t=$(printf '%s\n' "${theirs[@]}" | median)
echo "1 M triangles (binary STL, 50 MB): zentra-modelload ${o} ms, assimp info ${t} ms, ratio $(awk "BEGIN {printf \"%.2f\", $o / $t}")"
