#!/usr/bin/env bash
# Prints what the bundled map lists pick for views around towns in every
# state and on every continent, through KIVO's own map selection and
# drawing: at ranges 8 to 64 the picked map's line pixels beside those of
# the most detailed bundled tile there, at 128 to 512 its border and coast
# pixels and label characters. Exits non-zero when a view falls short (the
# same check runs in the test suite as MapCoverage.* of test_map).
#
#   scripts/check-map-coverage.sh [BUILD_DIR]     (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" >/dev/null
echo "check-map-coverage.sh: building test_map in $build" >&2
cmake --build "$build" -j4 --target test_map >/dev/null
cd "$here"
KIVO_MAP_COVERAGE_TABLE=1 "$build/tests/test_map" --gtest_filter='MapCoverage.*' --gtest_brief=1
