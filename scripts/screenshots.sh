#!/usr/bin/env bash
# Makes the README's pictures: one screenshot of each page of the window, written by Korbix's own
# --screenshot, with the demo discs in two virtual drives and the demo library and set; and the
# MixUp page once more in a dark theme (qt6ct's "darker" colours, as a desktop's theme sets them).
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

# The dark theme through the platform theme a desktop would use, with a settings folder of its own.
config="$demo/config"
mkdir -p "$config/qt6ct"
cat >"$config/qt6ct/qt6ct.conf" <<EOF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion

[Fonts]
general="Sans Serif,8,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
EOF
XDG_CONFIG_HOME="$config" QT_QPA_PLATFORMTHEME=qt6ct QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
  "$build/korbix" --virtual --disc1 demo-disc-1/demo-disc-1.cue --disc2 demo-disc-2/demo-disc-2.cue \
  --shelf "$demo" --screenshot "$out/window-mixup-dark.png" --screenshot-tab MixUp
echo "$out/window-mixup-dark.png"
