#!/usr/bin/env bash
# Makes the README's pictures: one screenshot of each page of the window, written by Korbix's own
# --screenshot, with the demo discs in two virtual drives and the demo library and set.
#   scripts/screenshots.sh [folder, default docs/]
# The demo is made afresh in a temporary folder, so the pictures never show a set or a library
# changed by hand in demo/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$top/docs}" && cd "${1:-$top/docs}" && pwd)"
"$top/scripts/deps.sh"
build="$top/build"
[ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" korbix korbix_make_demo >/dev/null

demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
"$build/korbix_make_demo" "$demo" >/dev/null
cd "$demo"
for tab in CDPlayer MixUp CDLib; do
  name="$(printf '%s' "$tab" | tr '[:upper:]' '[:lower:]')"
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/korbix" --virtual \
    --disc1 demo-disc-1/demo-disc-1.cue --disc2 demo-disc-2/demo-disc-2.cue --shelf "$demo" \
    --screenshot "$out/window-$name.png" --screenshot-tab "$tab"
  echo "$out/window-$name.png"
done
