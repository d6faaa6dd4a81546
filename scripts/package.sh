#!/usr/bin/env bash
# Builds the Debian package korbix_VERSION_amd64.deb in the top folder: a Release build without
# tests or benchmarks, packed by CPack, its runtime dependencies found by dpkg-shlibdeps, then
# checked (scripts/check-package.sh). Install it with `apt-get install ./korbix_VERSION_amd64.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
dir=build-package
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORBIX_TESTS=OFF -DKORBIX_BENCH=OFF >/dev/null
ninja -C "$dir" -j "${JOBS:-$(nproc)}"
rm -f "$dir"/korbix_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/korbix_*_amd64.deb)
scripts/check-package.sh "$deb"
cp "$deb" .
echo "$(basename "$deb")"
