#!/usr/bin/env bash
# Regenerates the bundled demo traffic, data/SYSTEM/DEMOTRAF.TXT, with the
# traffic generator (deterministic: the same sources give the same file).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-traffic}"
cmake -S "$root" -B "$build" -DKIVO_TOOLS=OFF >/dev/null
cmake --build "$build" -j2 --target kivo-trafficgen
"$build/tools/kivo-trafficgen" "$root/data/SYSTEM/DEMOTRAF.TXT"
echo "wrote $root/data/SYSTEM/DEMOTRAF.TXT"
