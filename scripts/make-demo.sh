#!/usr/bin/env bash
# Writes the two demo discs (cue sheets with WAV files) and their library file "Korbix.CDL".
#   scripts/make-demo.sh [folder, default demo/]
# Run Korbix in that folder to find the discs in its library.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
folder="${1:-$root/demo}"

build="$root/build"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
ninja -C "$build" korbix_make_demo >/dev/null
"$build/korbix_make_demo" "$folder"
