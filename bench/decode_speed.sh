#!/usr/bin/env bash
# Times kivo --decode end to end (start, decoding, output) on a generated
# traffic mix, in lines per second.
#   bench/decode_speed.sh BUILD_DIR [LINES]
# BUILD_DIR is a Release build with -DKIVO_BENCH=ON (decode_bench writes
# the mix).
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR [LINES]}"
lines="${2:-200000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/decode_bench" --write-mix "$work/mix.txt" "$lines"
# The station directory is prepared once, outside the timing.
"$build/executive/kivo" --home "$work/home" --decode /dev/null --call N0CALL >/dev/null
start=$(date +%s.%N)
"$build/executive/kivo" --home "$work/home" --decode "$work/mix.txt" --call N0CALL >"$work/out.txt"
end=$(date +%s.%N)
python3 - "$start" "$end" "$lines" "$work/out.txt" <<'PY'
import sys
start, end, lines, out = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
results = sum(1 for l in open(out, 'rb') if not l[:2] in (b'P\t', b'L\t', b'A\t'))
assert results == lines, f"{results} results for {lines} lines"
secs = end - start
print(f"kivo --decode: {lines} lines in {secs:.3f} s, {lines / secs:,.0f} lines/s")
PY
