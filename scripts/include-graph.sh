#!/usr/bin/env bash
# Prints which folder of src/ includes which, with the number of includes: "from -> to  count".
# Usage: scripts/include-graph.sh [SRC_DIR]   (default: the repository's src/)
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"
find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | while read -r file; do
  from=${file%/*}
  { grep -oE '^#include "[^"]+/[^"]+"' "$file" || true; } | sed -E 's/#include "(.*)\/[^/]*"/\1/' |
    while read -r to; do
      if [ "$from" != "$to" ]; then echo "$from -> $to"; fi
    done
done | sort | uniq -c | awk '{ printf "%-28s %3d\n", $2 " " $3 " " $4, $1 }'
