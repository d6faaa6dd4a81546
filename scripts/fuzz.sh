#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60] [target name ...]
# FUZZ_ARGS adds libFuzzer options (e.g. FUZZ_ARGS="-timeout=20 -rss_limit_mb=4096").
# Crashes are written to build-fuzz/crashes/<target>/. Not run by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

seconds="${1:-60}"
shift || true

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORBIX_FUZZ=ON -DKORBIX_TESTS=OFF -DKORBIX_BENCH=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(ninja -C build-fuzz -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | grep -v '_autogen' | sort -u)
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: no fuzz targets" >&2; exit 1; }
ninja -C build-fuzz "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  # Absolute: a target may change its working folder while it runs (fuzz_render_set does).
  corpus="$PWD/build-fuzz/corpus/${target#fuzz_}"
  crashes="$PWD/build-fuzz/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  if [ "$target" = fuzz_render_set ] && [ -z "$(ls -A "$corpus")" ]; then
    # The demo library and set, the one input that plays a whole set on the demo discs.
    KORBIX_RENDER_SEED="$corpus/demo" "build-fuzz/fuzz/$target"
  fi
  seeds="$PWD/fuzz/corpus/${target#fuzz_}"
  [ -d "$seeds" ] || seeds=""
  echo "fuzz.sh: $target for ${seconds}s"
  if ! "build-fuzz/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
      -print_final_stats=1 ${FUZZ_ARGS:-} "$corpus" $seeds 2> "build-fuzz/$target.log"; then
    echo "fuzz.sh: $target found a failure; see build-fuzz/$target.log and $crashes/" >&2
    status=1
  fi
  tail -n 3 "build-fuzz/$target.log"
done
exit $status
