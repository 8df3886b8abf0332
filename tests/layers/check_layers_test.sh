#!/usr/bin/env bash
# The layer check finds an upward include, an include of PLANKO outside the
# shared layers and a link cycle, and passes a tree without them.
set -u
checker="$1/scripts/check-layers.py"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/cmake" "$tree/map" "$tree/radio" "$tree/editor" "$tree/tests"
cp "$1/cmake/layers.txt" "$tree/cmake/"
printf '#include "map/view.h"\n#include "map/state.h"\n' > "$tree/radio/ok.cpp"
printf '#include "radio/tnc.h"\n' > "$tree/tests/anything.cpp"
fail=0
python3 "$checker" --root "$tree" > "$tree/out" || { echo "a clean tree failed:"; cat "$tree/out"; fail=1; }

printf '#include "radio/tnc.h"\n' > "$tree/map/view.cpp"
printf '#include "map/projection.h"\n' > "$tree/editor/main.cpp"
cat > "$tree/graph.dot" <<'DOT'
    "node1" -> "node2"  // kivo_map -> kivo_radio
    "node2" -> "node1"  // kivo_radio -> kivo_map
DOT
if python3 "$checker" --root "$tree" --graph "$tree/graph.dot" > "$tree/out"; then
  echo "faults were not found"; fail=1
fi
for expected in "map/view.cpp:1: includes radio/tnc.h of layer radio, above its own" \
                "editor/main.cpp:1: includes map/projection.h of layer map, outside the shared layers" \
                "kivo_map links kivo_radio, which is not below it" \
                "link cycle: "; do
  grep -qF "$expected" "$tree/out" || { echo "missing: $expected"; cat "$tree/out"; fail=1; }
done

# A layer folder nested inside the folder of a lower layer is refused.
rm -f "$tree/map/view.cpp" "$tree/editor/main.cpp"
sed -i 's#^station_commands  *[^ ]*#station_commands    stations/commands#' "$tree/cmake/layers.txt"
if python3 "$checker" --root "$tree" > "$tree/out"; then
  echo "a layer inside a lower layer's folder was not found"; fail=1
fi
grep -qF "layer station_commands in stations/commands/ lies inside stations/" "$tree/out" \
  || { echo "missing: the nested layer folder"; cat "$tree/out"; fail=1; }
exit $fail
