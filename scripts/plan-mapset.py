#!/usr/bin/env python3
"""Plans the tiles of the bundled map set and the map lists that name them.

    scripts/plan-mapset.py CITIES.geojson > PLAN

KIVO draws the last entry of its map list whose square (centre +/- range)
holds the whole view, so every level of tiles is a grid whose squares
overlap by the largest view range the level serves: a grid of spacing s
with tiles of range r holds, somewhere, every view of range up to r - s/2
(in miles, across and up and down). A tile is kept only where people live:
where its own grid cell holds a town of the gazetteer.

Each plan line is one of
    tile|NAME|LEVEL|LAT|LON|RANGE|TITLE
    list|EXT|TITLE|DEFAULT-LAT,LON,RANGE|NAME NAME ...
with longitudes east positive. The build script builds every tile with the
layers of its level, then writes each list.
"""

import json
import math
import sys

# Each level: the largest view range it serves, its grid spacing and its
# tiles' range, in miles.
LEVELS = {
    # The United States, Puerto Rico, Hawaii and southern Canada at views of
    # up to 64 miles.
    "T64": (64, 144, 152),
    # Everywhere people live, at views of 128 and 256 miles.
    "T256": (256, 400, 520),
    # Outside the United States, where towns crowd, at views of up to 128 miles.
    "T128": (128, 320, 300),
}

# The world and the continents, in every list (name, title, lat, lon, range).
BASE = [
    ("WORLD.MAP", "World", 0, 0, 10800),
    ("N-AMER.MAP", "North America", 45, -95, 3000),
    ("C-AMER.MAP", "Central America and Caribbean", 17, -82, 1300),
    ("S-AMER.MAP", "South America", -22, -60, 2400),
    ("EUROPE.MAP", "Europe", 52, 14, 1800),
    ("AFRICA.MAP", "Africa", 2, 18, 2700),
    ("M-EAST.MAP", "Middle East", 28, 48, 1300),
    ("ASIA.MAP", "Asia", 42, 95, 2800),
    ("S-ASIA.MAP", "South Asia", 20, 80, 1200),
    ("SE-ASIA.MAP", "East and Southeast Asia", 18, 118, 1800),
    ("OCEANIA.MAP", "Australia and Oceania", -26, 145, 2200),
    ("USA.MAP", "United States", 39, -96, 1800),
    ("ALASKA.MAP", "Alaska", 60, -152, 1100),
    ("HAWAII.MAP", "Hawaii", 20.5, -157.5, 800),
]

US_COUNTRIES = {"US", "PR"}

# The lists beyond the United States: extension, title, default view, and
# the box (south, north, west, east; east positive) of the tile centres
# they take, before the margin that lets them overlap.
WORLD_LISTS = [
    ("AMN", "Canada, Mexico, Central America and the Caribbean", "25,-95,2048", (8, 85, -180, -30)),
    ("AMS", "South America", "-20,-60,2048", (-60, 12, -95, -30)),
    ("EUR", "Europe and the Middle East", "50,10,1024", (33, 85, -30, 60)),
    ("AFN", "North Africa and Arabia", "22,20,2048", (5, 33, -30, 60)),
    ("AFS", "Africa south of the Sahel", "-10,25,2048", (-40, 8, -30, 70)),
    ("ASS", "South and Central Asia", "28,78,2048", (-12, 85, 60, 98)),
    ("ASE", "East and Southeast Asia", "30,115,2048", (-8, 85, 98, 165)),
    ("OCE", "Australia, New Zealand and the Pacific", "-28,140,2048", (-60, -8, 98, 180)),
    ("OCE", "", "", (-60, 30, 165, 180)),
    ("OCE", "", "", (-60, 30, -180, -140)),
]


def grid(level, towns):
    """The kept tiles of one level: (row, col, lat, lon) for every cell of
    the level's grid that holds one of the towns (lat, lon)."""
    _, spacing, _ = LEVELS[level]
    row_deg = spacing / 60.0
    cells = {}
    for lat, lon in towns:
        row = math.floor((lat + 90) / row_deg + 0.5)
        clat = row * row_deg - 90
        if abs(clat) > 84:
            continue
        # Across, the spacing in degrees is set by the row's edge nearest the
        # equator, where a degree of longitude counts the most miles, so the
        # overlap holds at every latitude of the row.
        edge = max(0.0, abs(clat) - row_deg / 2)
        col_deg = spacing / (60.0 * math.cos(math.radians(edge)))
        col = math.floor((lon + 180) / col_deg + 0.5)
        clon = col * col_deg - 180
        if clon >= 180:
            clon -= 360
        cells[(row, col)] = (clat, clon)
    return sorted((r, c, lat, lon) for (r, c), (lat, lon) in cells.items())


def tile_name(level, row, col):
    # At most 8 characters before ".MAP": U + row + column for the 64-mile
    # level, W + row + column for the 256-mile one.
    prefix = {"T64": "U", "T128": "V", "T256": "W"}[level]
    return "%s%02d%03d.MAP" % (prefix, row, col)


CROWDED = 150000  # a town this large makes its cell of the 128-mile level


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        cities = json.load(f)["features"]
    us_towns, world_towns, crowded = [], [], []
    for c in cities:
        lon, lat = c["geometry"]["coordinates"][:2]
        p = c["properties"]
        if lon < 0 and (p.get("country") in US_COUNTRIES or (p.get("country") == "CA" and lat < 50)):
            # Southern Canada lives along the border: its towns get the
            # close tiles of the US lists too.
            us_towns.append((lat, lon))
        if (p.get("population") or 0) >= 5000:
            world_towns.append((lat, lon))
        if (p.get("population") or 0) >= CROWDED and p.get("country") not in US_COUNTRIES:
            crowded.append((lat, lon))

    lists = {}  # ext -> (title, default, [names])

    def add(ext, name):
        if name not in lists[ext][2]:
            lists[ext][2].append(name)

    # The United States in two halves that share the tiles of a strip along
    # 100 degrees west (a list holds at most 167 entries); southern Canada
    # is in them too.
    lists["USA"] = ("KIVO map list: the eastern United States and Canada's south-east", "39,-96,1024", [])
    lists["USW"] = ("KIVO map list: the western United States, Canada's south-west, Alaska, Hawaii",
                    "40,-112,1024", [])
    for ext, title, default, _ in WORLD_LISTS:
        if title:
            lists[ext] = ("KIVO map list: " + title, default, [])
    for ext in lists:
        for name, *_ in BASE:
            add(ext, name)
    planned = []

    def tile(line):
        planned.append(line)
        print(line)

    for name, title, lat, lon, rng in BASE:
        tile("tile|%s|%s|%g|%g|%g|%s" % (name, "BASE", lat, lon, rng, title))

    # The lists a tile centred at (lat, lon) goes in. A region takes the
    # tiles up to one grid spacing (m degrees) beyond its edges, so a view
    # near an edge still lies inside a tile of its own list.
    # (m degrees of longitude are fewer miles away from the equator: the
    # margin is generous there.)
    def regions(lat, lon, m):
        out = []
        # The US lists split at 100 degrees west; a tile holds the views of
        # up to 256 miles within 264 miles of its centre, about 5 degrees.
        if 13 <= lat <= 75 and -105 <= lon <= -55:
            out.append("USA")
        if (13 <= lat <= 75 and lon < -95) or (lat > 45 and lon > 170):
            out.append("USW")
        for ext, _, _, (south, north, west, east) in WORLD_LISTS:
            if south - m <= lat < north + m and west - m <= lon < east + m:
                out.append(ext)
        return out

    # A tile holds the views it serves within (range - view range) of its
    # centre: that far beyond a region's edge its tiles still matter.
    reach256 = (LEVELS["T256"][2] - LEVELS["T256"][0]) / 60.0
    for row, col, lat, lon in grid("T256", world_towns):
        name = tile_name("T256", row, col)
        tile("tile|%s|T256|%.4f|%.4f|%g|Tile %s" % (name, lat, lon, LEVELS["T256"][2], name[:-4]))
        for ext in regions(lat, lon, reach256):
            add(ext, name)
    us_close = {cell[:2] for cell in grid("T128", us_towns)}
    reach128 = (LEVELS["T128"][2] - LEVELS["T128"][0]) / 60.0
    for row, col, lat, lon in grid("T128", crowded):
        if (row, col) in us_close:
            continue  # the 64-mile tiles are there
        name = tile_name("T128", row, col)
        tile("tile|%s|T128|%.4f|%.4f|%g|Tile %s" % (name, lat, lon, LEVELS["T128"][2], name[:-4]))
        for ext in regions(lat, lon, reach128):
            if ext not in ("USA", "USW"):
                add(ext, name)
    for row, col, lat, lon in grid("T64", us_towns):
        name = tile_name("T64", row, col)
        tile("tile|%s|T64|%.4f|%.4f|%g|Tile %s" % (name, lat, lon, LEVELS["T64"][2], name[:-4]))
        if lon >= -104:
            add("USA", name)
        if lon < -96:
            add("USW", name)

    listed = {n for _, _, names in lists.values() for n in names}
    for line in planned:
        if line.split("|")[1] not in listed:
            sys.exit("plan-mapset.py: %s is in no list" % line)
    for ext, (title, default, names) in lists.items():
        print("list|%s|%s|%s|%s" % (ext, title, default, " ".join(names)))
        print("%s: %d entries" % (ext, len(names)), file=sys.stderr)


if __name__ == "__main__":
    main()
