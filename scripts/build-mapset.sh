#!/usr/bin/env bash
# Builds the bundled map set (data/MAPS/*.MAP and the map lists
# data/MAPLIST.*) from the open data that fetch-mapdata.sh puts in its cache
# folder.
#
#   scripts/build-mapset.sh [CACHE]     (default: KIVO_MAPDATA or ~/.cache/kivo-mapdata)
#
# Environment: KIVO_MAPBUILD (the kivo-mapbuild program; by default it is
# built in build-mapset/ with -DKIVO_TOOLS=ON), KIVO_MAPS_OUT (the data
# folder to write, default data/ of this tree), KIVO_MAPBUILD_JOBS (maps
# built at once, default 4), KIVO_MAPBUILD_REPORT (a file to get each map's
# simplification tolerance in miles).
#
# The set (scripts/plan-mapset.py plans the tiles and the lists):
#   WORLD.MAP, the continents, USA.MAP, ALASKA.MAP, HAWAII.MAP
#                     coasts, countries, large towns (views of 512 miles and more)
#   W<row><col>.MAP   tiles of range 520 miles on a 400-mile grid wherever
#                     people live: every view of up to 256 miles lies inside
#                     one. Coasts, lakes, major rivers, national borders, the
#                     states and provinces where the data have them, towns.
#   V<row><col>.MAP   tiles of range 300 miles on a 320-mile grid outside the
#                     United States wherever a town of 150,000 or more lives:
#                     every view of up to 128 miles lies inside one. Every
#                     island, lake and permanent river.
#   U<row><col>.MAP   tiles of range 152 miles on a 144-mile grid over the
#                     US, Puerto Rico, Hawaii and southern Canada: every view of up
#                     to 64 miles lies inside one. Also counties and every
#                     permanent river.
# Each tile holds every line of its sources inside its whole square (and
# the screen's overdraw around it), so the tile KIVO picks shows the view's
# own surroundings whatever country or state it lies in.
# The lists (at most 167 entries each, so one for each part of the world):
# MAPLIST.USA (eastern United States, the default), .USW (western United
# States, Alaska, Hawaii), .AMN (Canada, Mexico, Central America), .AMS
# (South America), .EUR (Europe, the Middle East), .AFN (North Africa,
# Arabia), .AFS (Africa south of the Sahel), .ASS (South and Central Asia),
# .ASE (East and Southeast Asia), .OCE (Australia, New Zealand, Pacific).
# Southern Canada is in the US lists.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${1:-${KIVO_MAPDATA:-${XDG_CACHE_HOME:-$HOME/.cache}/kivo-mapdata}}"
out="${KIVO_MAPS_OUT:-$here/data}"
jobs="${KIVO_MAPBUILD_JOBS:-4}"
nm="$cache/node_modules"

for f in "$nm/world-atlas/countries-10m.json" "$nm/world-atlas/countries-50m.json" \
         "$nm/us-atlas/counties-10m.json" "$cache/cities.geojson" "$cache/cities.gpkg" "$cache/coast.gpkg" "$cache/lakes.gpkg" \
         "$cache/coast-wide.gpkg" "$cache/lakes-wide.gpkg" \
         "$cache/states-dcw-wide.gpkg" \
         "$cache/rivers.gpkg" "$cache/rivers-major.gpkg" "$cache/borders.gpkg" \
         "$cache/states-americas.gpkg"; do
  [ -f "$f" ] || { echo "build-mapset.sh: $f is missing; run scripts/fetch-mapdata.sh first" >&2; exit 1; }
done

mapbuild="${KIVO_MAPBUILD:-}"
if [ -z "$mapbuild" ]; then
  echo "build-mapset.sh: building kivo-mapbuild in $here/build-mapset" >&2
  cmake -S "$here" -B "$here/build-mapset" -DKIVO_TOOLS=ON >/dev/null
  cmake --build "$here/build-mapset" -j"$jobs" --target kivo-mapbuild >/dev/null
  mapbuild="$here/build-mapset/tools/mapbuild/kivo-mapbuild"
fi

plan="$(mktemp)"
logs="$(mktemp -d)"
trap 'rm -rf "$plan" "$plan.layers" "$logs"' EXIT
python3 "$here/scripts/plan-mapset.py" "$cache/cities.geojson" > "$plan"

mkdir -p "$out/MAPS"
rm -f "$out/MAPS/"*.MAP "$out/"MAPLIST.*

world50="$nm/world-atlas/countries-50m.json"
world10="$nm/world-atlas/countries-10m.json"
us="$nm/us-atlas/counties-10m.json"
cities="$cache/cities.gpkg:cities"
coast="$cache/coast.gpkg:coast"
lakes="$cache/lakes.gpkg:lakes"
coast_wide="$cache/coast-wide.gpkg:coast-wide"
lakes_wide="$cache/lakes-wide.gpkg:lakes-wide"
states_dcw_wide="$cache/states-dcw-wide.gpkg:states-dcw-wide"
rivers="$cache/rivers.gpkg:rivers"
rivers_major="$cache/rivers-major.gpkg:rivers-major"
borders="$cache/borders.gpkg:borders"
states_am="$cache/states-americas.gpkg:states-americas"

# Layers in priority order: where two sources draw the same line, --near
# leaves the later copy out. Colours: coasts and lake shores Water (11),
# rivers Stream (3, the W switch), borders and state lines Border (6, the
# B switch), counties 1.
world_layers=(--layer "$world50:land=Water,Coast" --layer "$world50:countries=Border,Countries")
region_layers=(--layer "$world10:land=Water,Coast" --layer "$world10:countries=Border,Countries"
               --layer "$lakes=Water,Lakes" --layer "$rivers_major=Stream,Rivers" --near 3)
usa_layers=(--layer "$world10:land=Water,Coast" --layer "$world10:countries=Border,Countries"
            --layer "$us:states=Border,States" --layer "$lakes=Water,Lakes"
            --layer "$rivers_major=Stream,Rivers" --near 3)
t256_layers=(--layer "$coast_wide=Water,Coast" --layer "$borders=Border,Borders" --layer "$us:states=Border,States"
             --layer "$states_am=Border,States" --layer "$states_dcw_wide=Border,States"
             --layer "$lakes_wide=Water,Lakes" --layer "$rivers_major=Stream,Rivers" --near 3)
t128_layers=(--layer "$coast=Water,Coast" --layer "$borders=Border,Borders" --layer "$us:states=Border,States"
             --layer "$states_am=Border,States" --layer "$states_dcw_wide=Border,States"
             --layer "$lakes=Water,Lakes" --layer "$rivers=Stream,Rivers" --near 3)
t64_layers=(--layer "$coast=Water,Coast" --layer "$borders=Border,Borders" --layer "$us:states=Border,States"
            --layer "$states_am=Border,States" --layer "$lakes=Water,Lakes"
            --layer "$us:counties=1,Counties" --layer "$rivers=Stream,Rivers" --near 3)

build_one() {  # one plan line: tile|NAME|LEVEL|LAT|LON|RANGE|TITLE
  local name level lat lon range title
  IFS='|' read -r _ name level lat lon range title <<<"$1"
  local area=(--centre "$lat,$lon" --range "$range") layers labels
  case "$level:$name" in
    BASE:WORLD.MAP) layers=("${world_layers[@]}"); labels=(--label-where "population >= 1000000") ;;
    BASE:USA.MAP) layers=("${usa_layers[@]}"); labels=(--label-where "population >= 20000") ;;
    BASE:ALASKA.MAP | BASE:HAWAII.MAP) layers=("${usa_layers[@]}"); labels=(--label-where "population >= 2000") ;;
    BASE:*) layers=("${region_layers[@]}"); labels=(--label-where "population >= 50000") ;;
    T256:*) layers=("${t256_layers[@]}"); labels=(--label-where "population >= 5000") ;;
    T128:*) layers=("${t128_layers[@]}"); labels=(--label-where "population >= 1000") ;;
    T64:*) layers=("${t64_layers[@]}"); labels=() ;;
    *) echo "build-mapset.sh: $name: no level $level" >&2; return 1 ;;
  esac
  if ! "$mapbuild" map -o "$out/MAPS/$name" --title "$title" "${area[@]}" "${layers[@]}" \
      --labels "$cities" "${labels[@]}" > "$logs/$name.log" 2>&1; then
    cat "$logs/$name.log" >&2
    echo "build-mapset.sh: $name failed" >&2
    return 1
  fi
}
export -f build_one
export mapbuild out cities logs

# Bash cannot export arrays: each worker gets the layer lists as text.
declare -p world_layers region_layers usa_layers t256_layers t128_layers t64_layers > "$plan.layers"
total="$(grep -c '^tile|' "$plan")"
echo "build-mapset.sh: $total maps, $jobs at a time" >&2
grep '^tile|' "$plan" | awk '{ print NR "\t" $0 }' |
  xargs -d '\n' -P "$jobs" -I{} bash -c '
    source "'"$plan.layers"'"
    n="${1%%	*}"; line="${1#*	}"
    build_one "$line" && printf "build-mapset.sh: [%s/%s] %s\n" "$n" "'"$total"'" "$(cut -d"|" -f2 <<<"$line")" >&2
  ' _ {}

# --- the map lists ---------------------------------------------------------------
# Tiles of one level overlap, so a view often lies inside several of them;
# KIVO takes the last. Within a level the list therefore runs from the most
# simplified tile to the least (the builder's tolerance, in miles, from its
# log), and the view gets the most detailed of the tiles that hold it.
for f in "$logs"/*.log; do
  sed -n 's/.*tolerance \([0-9.e+-]*\),.* \([0-9.e+-]*\) pixels per degree$/\1 \2/p' "$f" |
    awk -v n="$(basename "$f" .log)" '{ printf "%s %.6f\n", n, $1 / $2 * 60 }'
done > "$logs/tolerance"
[ -z "${KIVO_MAPBUILD_REPORT:-}" ] || cp "$logs/tolerance" "$KIVO_MAPBUILD_REPORT"
grep '^list|' "$plan" | while IFS='|' read -r _ ext title default names; do
  maps=()
  for n in $(tr ' ' '\n' <<<"$names" | awk 'NR == FNR { tol[$1] = $2; next } { print tol[$1] + 0, $1 }' \
               "$logs/tolerance" - | sort -s -k1,1gr | cut -d' ' -f2); do
    maps+=("$out/MAPS/$n")
  done
  flags=()
  [ "$ext" = USA ] || flags=(--not-default)
  "$mapbuild" list -o "$out/MAPLIST.$ext" --default "$default" "${flags[@]}" --title "$title" "${maps[@]}"
done
du -sh "$out/MAPS" >&2
