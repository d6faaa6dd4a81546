#!/usr/bin/env bash
# Builds Korbix and starts it, passing on its own arguments.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build" korbix >/dev/null
exec "$top/build/korbix" "$@"
