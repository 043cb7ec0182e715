#!/usr/bin/env bash
# Checks that the folders of src/ include each other in one direction only. Each folder sits in a
# layer of the list below, lowest first, and may include headers only of itself and of the folders
# before it. Prints every include of a later folder as
#   FILE:LINE: #include "x/y.h" (x is above FOLDER)
# and fails; a folder of src/ that the list does not name fails too (every folder needs its place).
# A listed folder that does not exist is fine.
#
# Usage: scripts/check-layers.sh [SRC_DIR]   (default: src)
set -euo pipefail

layers=(platform geometry navigation render framework pixelformat check view benchmark app)

src=${1:-src}
if [[ ! -d "$src" ]]; then
  echo "check-layers.sh: no folder $src" >&2
  exit 2
fi

declare -A rank=()
for i in "${!layers[@]}"; do
  rank[${layers[$i]}]=$i
done

status=0
folders=()
for dir in "$src"/*/; do
  [[ -d "$dir" ]] || continue
  folder=$(basename "$dir")
  if [[ -z "${rank[$folder]+set}" ]]; then
    echo "$src/$folder: folder not in the layer order of scripts/check-layers.sh (${layers[*]})"
    status=1
    continue
  fi
  folders+=("$folder")
done

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)/[^"]*"'
for folder in "${folders[@]}"; do
  own=${rank[$folder]}
  while IFS= read -r -d '' file; do
    number=0
    while IFS= read -r line || [[ -n "$line" ]]; do
      number=$((number + 1))
      [[ "$line" =~ $include_pattern ]] || continue
      target=${BASH_REMATCH[1]}
      # Includes of other trees ("gtest/gtest.h" through a path of its own) are not folders of src/.
      [[ -n "${rank[$target]+set}" ]] || continue
      if ((rank[$target] > own)); then
        echo "$file:$number: ${line#"${line%%[![:space:]]*}"} ($target is above $folder)"
        status=1
      fi
    done < "$file"
  done < <(find "$src/$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inc' \) -print0 | sort -z)
done

exit "$status"
