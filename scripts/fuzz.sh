#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# runs each for a while, from the seed corpus in fuzz/corpus. Usage: scripts/fuzz.sh [seconds each]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
seconds=${1:-60}
export QT_QPA_PLATFORM=offscreen

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORBIX_FUZZ=ON -DKORBIX_SANITIZE=ON -DKORBIX_TESTS=OFF -DKORBIX_BENCH=OFF >/dev/null
ninja -C build-fuzz

# Each target: its binary, its seed folder, and the longest input worth trying. Memory is limited so
# that a loader whose memory follows a count field instead of the input's size is caught.
run() {
  local target=$1 seeds=$2 maxlen=$3
  local work="build-fuzz/corpus/$target"
  mkdir -p "$work"
  echo "== $target for ${seconds}s"
  # Qt keeps caches (fonts, styles) for the whole run: that is global state, not a leak per input.
  ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -malloc_limit_mb=256 -max_len="$maxlen" -print_final_stats=1 "$work" "fuzz/corpus/$seeds"
}

run korbix_fuzz_set_file set_file 65536
run korbix_fuzz_load_set set_file 8192
