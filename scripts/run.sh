#!/usr/bin/env bash
# Builds Korbix and starts it, passing on its own arguments.
# Without arguments it starts the demo: two virtual drives holding the demo discs (made once in
# demo/), the demo library and set, and demo/ as the shelf of discs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build" korbix korbix_make_demo >/dev/null

if [ $# -gt 0 ]; then
  exec "$top/build/korbix" "$@"
fi

demo="$top/demo"
if [ ! -f "$demo/demo-disc-1/demo-disc-1.cue" ] || [ ! -f "$demo/demo-disc-2/demo-disc-2.cue" ]; then
  "$top/build/korbix_make_demo" "$demo" >/dev/null
fi
cd "$demo"
exec "$top/build/korbix" --virtual \
  --disc1 demo-disc-1/demo-disc-1.cue --disc2 demo-disc-2/demo-disc-2.cue --shelf "$demo"
