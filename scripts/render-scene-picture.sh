#!/usr/bin/env bash
# Renders the sample picture of the information dialog (the drawing-test scene drawn by the
# program's own view) into resources/scene133.png (326 x 256) and, on a desktop scaled to 200 %,
# into resources/scene133-2x.png (652 x 512, lines and points twice as wide).
# Usage: scripts/render-scene-picture.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  cmake -S . -B "$dir" > /dev/null
fi
cmake --build "$dir" --target zentra-render-scene
scripts/with-xvfb.sh "$dir/src/view/zentra-render-scene" resources/scene133.png 326 256
GDK_SCALE=2 scripts/with-xvfb.sh "$dir/src/view/zentra-render-scene" resources/scene133-2x.png 326 256
echo "wrote resources/scene133.png and resources/scene133-2x.png"
