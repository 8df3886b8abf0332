#!/usr/bin/env bash
# Rebuilds the test binaries and runs them with KIVO_UPDATE_GOLDEN=1, so every
# golden-image check rewrites its expected PNG from what is drawn now.
# Review the changed PNGs (git diff --stat tests/) before committing them.
#
# Usage: scripts/update-golden.sh [BUILD_DIR] [TEST_BINARY...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
cmake -S "$root" -B "$build" >/dev/null
if [ $# -gt 0 ]; then
  tests=("$@")
else
  mapfile -t tests < <(sed -n 's/^kivo_test(\([a-z_]*\) .*/\1/p' "$root/tests/CMakeLists.txt")
fi
for t in "${tests[@]}"; do
  # Folders without tests declare no target; skip them.
  if cmake --build "$build" -j2 --target "$t" >/dev/null 2>&1; then
    bin="$(find "$build/tests" -maxdepth 1 -type f -name "$t" | head -n 1)"
    [ -n "$bin" ] || continue
    echo "== $t"
    (cd "$root" && KIVO_UPDATE_GOLDEN=1 "$bin" --gtest_brief=1) || echo "$t: some tests failed" >&2
  else
    echo "== $t: not built (no tests or a build error)" >&2
  fi
done
