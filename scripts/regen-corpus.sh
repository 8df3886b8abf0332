#!/usr/bin/env bash
# Regenerates the expected decoder output of the corpus fixtures in
# tests/protocol/corpus after a deliberate change of the decoder.
# Review the diff (git diff tests/protocol/corpus) before committing it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-corpus}"
cmake -S "$root" -B "$build" -DKIVO_TOOLS=OFF >/dev/null
cmake --build "$build" -j2 --target test_protocol
KIVO_REGEN_CORPUS=1 "$build/tests/test_protocol" --gtest_filter='CorpusTest.*'
git -C "$root" status --short tests/protocol/corpus
