#!/usr/bin/env bash
# A Release build optimised with profile feedback. A first build records
# which paths KIVO takes on the bundled demo traffic (decoded, and played
# by the headless demo); a second build of the same directory is then
# optimised with that record. The figures in bench/ come from such a build.
#   scripts/build-optimised.sh [BUILD_DIR]   (default: build-opt)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(mkdir -p "${1:-$root/build-opt}" && cd "${1:-$root/build-opt}" && pwd)"
jobs=$(nproc 2>/dev/null || echo 2)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== Training build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKIVO_PGO=GENERATE >/dev/null
rm -rf "$build/profile"
cmake --build "$build" -j"$jobs" --target kivo

echo "== Training runs: the demo traffic decoded, then the headless demo"
# The monitor lines of the demo traffic (its lines are seconds, a TAB,
# the line), many times over so the station tables fill and turn over.
grep -v '^#' "$root/data/SYSTEM/DEMOTRAF.TXT" | cut -f2- > "$work/lines.txt"
for _ in $(seq 40); do cat "$work/lines.txt"; done > "$work/traffic.txt"
"$build/executive/kivo" --home "$work/home" --decode "$work/traffic.txt" --call N0CALL > /dev/null
"$build/executive/kivo" --home "$work/home" --demo --headless --clock-rate 20 --run-for 600 > /dev/null

echo "== Optimised build"
cmake -S "$root" -B "$build" -DKIVO_PGO=USE >/dev/null
cmake --build "$build" -j"$jobs"
echo "optimised build in $build"
