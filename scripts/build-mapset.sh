#!/usr/bin/env bash
# Builds the bundled map set (data/MAPS/*.MAP and data/MAPLIST.USA) from the
# open data that fetch-mapdata.sh puts in its cache folder.
#
#   scripts/build-mapset.sh [CACHE]     (default: KIVO_MAPDATA or ~/.cache/kivo-mapdata)
#
# Environment: KIVO_MAPBUILD (the kivo-mapbuild program; by default it is
# built in build-mapset/ with -DKIVO_TOOLS=ON), KIVO_MAPS_OUT (the data
# folder to write, default data/ of this tree).
#
# The set, from the largest area to the smallest (KIVO draws the last map of
# the list that holds the view, so the list runs large to small):
#   WORLD.MAP      the world: coasts, countries, the largest cities
#   <region>.MAP   continents and large regions
#   USA.MAP        the United States with state lines
#   US-<row><col>  twelve overlapping regions of the 48 states, for views of 256-512 miles
#   <ST>.MAP       each state with its counties and towns, and as many of its
#                  neighbours' counties as the point budget leaves room for
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${1:-${KIVO_MAPDATA:-${XDG_CACHE_HOME:-$HOME/.cache}/kivo-mapdata}}"
out="${KIVO_MAPS_OUT:-$here/data}"
nm="$cache/node_modules"

for f in "$nm/world-atlas/countries-10m.json" "$nm/world-atlas/countries-50m.json" \
         "$nm/us-atlas/counties-10m.json" "$cache/cities.geojson"; do
  [ -f "$f" ] || { echo "build-mapset.sh: $f is missing; run scripts/fetch-mapdata.sh first" >&2; exit 1; }
done

mapbuild="${KIVO_MAPBUILD:-}"
if [ -z "$mapbuild" ]; then
  echo "build-mapset.sh: building kivo-mapbuild in $here/build-mapset" >&2
  cmake -S "$here" -B "$here/build-mapset" -DKIVO_TOOLS=ON >/dev/null
  cmake --build "$here/build-mapset" -j2 --target kivo-mapbuild >/dev/null
  mapbuild="$here/build-mapset/tools/mapbuild/kivo-mapbuild"
fi

mkdir -p "$out/MAPS"
rm -f "$out/MAPS/"*.MAP

world50="$nm/world-atlas/countries-50m.json"
world10="$nm/world-atlas/countries-10m.json"
us="$nm/us-atlas/counties-10m.json"
cities="$cache/cities.geojson"

# World and regions: the coast (land outline) in Water, then the borders
# between countries (their shared edges only, the coast being drawn already).
world50_layers=(--layer "$world50:land=Water,Coast" --layer "$world50:countries=Border,Countries")
world10_layers=(--layer "$world10:land=Water,Coast" --layer "$world10:countries=Border,Countries")
# US maps: Natural Earth's coasts and borders first, then the Census lines
# where they add to them (lake shores, state and county lines). --near
# leaves out the Census copy of a coast or border that Natural Earth
# already draws, so it is not drawn twice.
us_layers=("${world10_layers[@]}" --layer "$us:nation=Water,Coast" --layer "$us:states=Border,States" --near 3)
# State maps: the Census coast and lines first, so the state's own lines get
# the point budget; other countries (outline and coast) from Natural Earth
# where they add to them.
# The counties of the state come whole; the neighbours' counties (after
# --background) get what is left of the budget.
state_layers=(--layer "$us:nation=Water,Coast" --layer "$us:states=Border,States"
              --layer "$world10:countries=Border,Countries" --where "name <> 'United States of America'"
              --near 3)

build() {  # NAME TITLE AREA-ARGS... -- LAYER-ARGS...
  local name="$1" title="$2"
  shift 2
  "$mapbuild" map -o "$out/MAPS/$name" --title "$title" "$@"
}

# --- the world and its regions -------------------------------------------------
build WORLD.MAP "World" --centre 0,0 --range 10800 "${world50_layers[@]}" \
  --labels "$cities" --label-where "population >= 1000000"

# name | title | centre lat,lon (east positive) | range in miles
regions=(
  "N-AMER.MAP|North America|45,-95|3000"
  "C-AMER.MAP|Central America and Caribbean|17,-82|1300"
  "S-AMER.MAP|South America|-22,-60|2400"
  "EUROPE.MAP|Europe|52,14|1800"
  "AFRICA.MAP|Africa|2,18|2700"
  "M-EAST.MAP|Middle East|28,48|1300"
  "ASIA.MAP|Asia|42,95|2800"
  "S-ASIA.MAP|South Asia|20,80|1200"
  "SE-ASIA.MAP|East and Southeast Asia|18,118|1800"
  "OCEANIA.MAP|Australia and Oceania|-26,145|2200"
)
for r in "${regions[@]}"; do
  IFS='|' read -r name title centre range <<<"$r"
  build "$name" "$title" --centre "$centre" --range "$range" "${world10_layers[@]}" \
    --labels "$cities" --label-where "population >= 50000"
done

# --- the United States -----------------------------------------------------------
build USA.MAP "United States" --centre 39,-96 --range 1800 "${us_layers[@]}" \
  --labels "$cities" --label-where "population >= 20000"

# Twelve regions of the 48 states: rows S, C, N at 30, 38.5, 46 N; columns
# 1-4 from the west, 14.7 degrees apart. Range 700 leaves every view of up
# to 256 miles inside one of them.
rows=("S|30" "C|38.5" "N|46")
cols=(-118 -103.5 -89 -74.5)
for row in "${rows[@]}"; do
  IFS='|' read -r rname lat <<<"$row"
  for i in 0 1 2 3; do
      build "US-$rname$((i + 1)).MAP" "United States region $rname$((i + 1))" --centre "$lat,${cols[$i]}" --range 700 \
      "${us_layers[@]}" --labels "$cities" --label-where "population >= 5000"
  done
done

# --- the states ------------------------------------------------------------------
# FIPS code | postal code | name (as the Census data names it)
states=(
  "01|AL|Alabama" "02|AK|Alaska" "04|AZ|Arizona" "05|AR|Arkansas" "06|CA|California"
  "08|CO|Colorado" "09|CT|Connecticut" "10|DE|Delaware" "11|DC|District of Columbia"
  "12|FL|Florida" "13|GA|Georgia" "15|HI|Hawaii" "16|ID|Idaho" "17|IL|Illinois"
  "18|IN|Indiana" "19|IA|Iowa" "20|KS|Kansas" "21|KY|Kentucky" "22|LA|Louisiana"
  "23|ME|Maine" "24|MD|Maryland" "25|MA|Massachusetts" "26|MI|Michigan" "27|MN|Minnesota"
  "28|MS|Mississippi" "29|MO|Missouri" "30|MT|Montana" "31|NE|Nebraska" "32|NV|Nevada"
  "33|NH|New Hampshire" "34|NJ|New Jersey" "35|NM|New Mexico" "36|NY|New York"
  "37|NC|North Carolina" "38|ND|North Dakota" "39|OH|Ohio" "40|OK|Oklahoma" "41|OR|Oregon"
  "42|PA|Pennsylvania" "44|RI|Rhode Island" "45|SC|South Carolina" "46|SD|South Dakota"
  "47|TN|Tennessee" "48|TX|Texas" "49|UT|Utah" "50|VT|Vermont" "51|VA|Virginia"
  "53|WA|Washington" "54|WV|West Virginia" "55|WI|Wisconsin" "56|WY|Wyoming" "72|PR|Puerto Rico"
)
for s in "${states[@]}"; do
  IFS='|' read -r fips code title <<<"$s"
  if [ "$code" = AK ]; then
    # Alaska crosses 180 degrees; its map stops there (the last Aleutians are left out).
    area=(--bbox -170,51,-129.9,71.5 --margin 60)
  else
    area=(--area "$us:states" --area-where "id = '$fips'" --margin 100)
  fi
  build "$code.MAP" "$title" "${area[@]}" "${state_layers[@]}" \
    --layer "$us:counties=1,Counties" --where "id LIKE '$fips%'" \
    --layer "$us:counties=1,Counties" --background \
    --labels "$cities"
done

# --- the map list ----------------------------------------------------------------
"$mapbuild" list -o "$out/MAPLIST.USA" --default 39,-96,1024 \
  --title "KIVO map list: the world down to the states of the USA" "$out/MAPS/"*.MAP
du -sh "$out/MAPS" >&2
