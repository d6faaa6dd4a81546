#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60] [target name ...]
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
  corpus="build-fuzz/corpus/${target#fuzz_}"
  crashes="build-fuzz/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  seeds="fuzz/corpus/${target#fuzz_}"
  [ -d "$seeds" ] || seeds=""
  echo "fuzz.sh: $target for ${seconds}s"
  if ! "build-fuzz/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
      -print_final_stats=1 "$corpus" $seeds 2> "build-fuzz/$target.log"; then
    echo "fuzz.sh: $target found a failure; see build-fuzz/$target.log and $crashes/" >&2
    status=1
  fi
  tail -n 3 "build-fuzz/$target.log"
done
exit $status
