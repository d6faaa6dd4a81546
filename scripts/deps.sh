#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Korbix need.
# Idempotent: installs only what is missing, asks nothing, and is quiet when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev libgl-dev libxcb1-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libcdio-dev libcdio-paranoia-dev libsndfile1-dev libsoxr-dev portaudio19-dev libpulse-dev libebur128-dev
  libdiscid-dev libqm-dsp-dev librubberband-dev
  libshout-dev libvorbis-dev libogg-dev libopusenc-dev icecast2
  librtmidi-dev libjack-jackd2-dev jackd2
  vorbis-tools  # the recording tests read live Ogg files back with ogginfo
  dpkg-dev file appstream desktop-file-utils lintian
  qt6ct  # the screenshots' dark theme
  cdrdao flac shntool cuetools  # the disc tests check images these tools make and read
  pulseaudio pulseaudio-utils libasound2-plugins  # the headphone tests ask a sound server of their own
  python3
  xvfb dbus-daemon at-spi2-core python3-pyatspi  # the window read over AT-SPI, as a screen reader reads it
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps.sh: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
