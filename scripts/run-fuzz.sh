#!/usr/bin/env bash
# Builds a fuzz target in build-fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time.
#   scripts/run-fuzz.sh TARGET SECONDS [WORKERS]
# WORKERS (default 1) fuzzing processes share one corpus, for long local
# runs (libFuzzer's fork mode: a crash in one stops them all).
# Seeds come from the directory named in build-fuzz/fuzz/TARGET.seeds when the
# target's CMake code wrote one; new inputs found go to build-fuzz/corpus-TARGET.
# Inputs are kept to 512 bytes: a few lines each, so every run tries many
# (the seeds are whole traffic files, which libFuzzer would otherwise take
# as the input size to grow to).
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 TARGET SECONDS [WORKERS]" >&2
  exit 2
fi
target="$1"
seconds="$2"
workers="${3:-1}"
case "$workers" in
  '' | *[!0-9]* | 0)
    echo "$0: WORKERS must be a whole number above 0: '$workers'" >&2
    exit 2
    ;;
esac
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKIVO_FUZZ=ON -DKIVO_TOOLS=OFF -DKIVO_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(( workers > 2 ? workers : 2 ))" --target "$target"
corpus="$build/corpus-$target"
mkdir -p "$corpus"
seeds=()
if [ -f "$build/fuzz/$target.seeds" ]; then
  while IFS= read -r dir; do
    [ -n "$dir" ] && [ -d "$dir" ] && seeds+=("$dir")
  done <"$build/fuzz/$target.seeds"
fi
cd "$build"
# The targets' working directories go into a scratch directory of this run,
# removed afterwards: the fuzzer ends its processes without cleaning up.
scratch="$(mktemp -d "$build/tmp-$target.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
options=(-max_total_time="$seconds" -timeout=10 -max_len=512)
if [ "$workers" -gt 1 ]; then
  options+=(-fork="$workers" -ignore_crashes=0)
fi
"$build/fuzz/$target" "${options[@]}" "$corpus" "${seeds[@]}"
