#!/usr/bin/env bash
# Builds a fuzz target in build-fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time.
#   scripts/run-fuzz.sh TARGET SECONDS
# Seeds come from the directory named in build-fuzz/fuzz/TARGET.seeds when the
# target's CMake code wrote one; new inputs found go to build-fuzz/corpus-TARGET.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
target="$1"
seconds="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKIVO_FUZZ=ON -DKIVO_TOOLS=OFF -DKIVO_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j2 --target "$target"
corpus="$build/corpus-$target"
mkdir -p "$corpus"
seeds=()
if [ -f "$build/fuzz/$target.seeds" ]; then
  while IFS= read -r dir; do
    [ -n "$dir" ] && [ -d "$dir" ] && seeds+=("$dir")
  done <"$build/fuzz/$target.seeds"
fi
cd "$build"
exec "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 "$corpus" "${seeds[@]}"
