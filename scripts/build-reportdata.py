#!/usr/bin/env python3
"""Builds the reference files of the special reports in data/SYSTEM:

  dxcalls.dat   call-sign prefixes and their positions (DX spots)
  NWSposns.dat  NWS observing stations of the United States (NWS sites)
  CAPGRID.dat   the CAP search-grid sectors

from open data in Debian packages (scripts/deps.sh --reportdata installs
them):

  hamradio-files     cty.dat, the country files of Jim Reisert AD1C, and
                     MASTER.SCP, the calls active in contests (MIT)
  weather-util-data  stations.gz, NOAA/NWS station list (public domain
                     sources, compiled by Jeremy Stanley, ISC)

  scripts/build-reportdata.py [--share DIR] [--out DIR]

The CAP sectors come from data/capgrid-sectors.txt (see its header).
"""
import argparse
import ast
import gzip
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAX_PREFIX_ROWS = 451
KEY_CHARS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"

# United States call areas by state, Canadian call areas by province.
US_AREAS = {
    "0": "CO IA KS MN MO ND NE SD", "1": "CT MA ME NH RI VT", "2": "NJ NY", "3": "DC DE MD PA",
    "4": "AL FL GA KY NC SC TN VA", "5": "AR LA MS NM OK TX", "6": "CA", "7": "AZ ID MT NV OR UT WA WY",
    "8": "MI OH WV", "9": "IL IN WI",
}
CA_AREAS = {
    "1": ("N. S.", "NS"), "2": ("Que.", "Que", "QUE", "PQ"), "3": ("Ont.", "ONT", "ON"),
    "4": ("Man.", "MAN", "MB"), "5": ("Sask.", "Sask", "SASK", "SK"), "6": ("Alta.", "ALTA", "AB"),
    "7": ("B. C.", "BC"), "8": ("N. W. T.", "NWT", "NT"), "9": ("N. B.", "NB"),
}


def package_file(share, package, name):
    """A file of an installed Debian package (scripts/deps.sh --reportdata)."""
    path = os.path.join(share, name)
    if not os.path.exists(path):
        sys.exit(f"build-reportdata: {path} is missing; install {package} (scripts/deps.sh --reportdata)")
    return path


def read_stations(path):
    """NOAA stations: (id, description, lat, lon east positive)."""
    stations, sid, desc, loc = [], None, None, None
    with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
        for line in list(f) + ["[end]\n"]:
            line = line.rstrip("\n")
            if line.startswith("["):
                if sid and desc and loc:
                    stations.append((sid, desc, loc[0], loc[1]))
                sid, desc, loc = line.strip("[]").upper(), None, None
            elif line.startswith("description = "):
                desc = line[len("description = "):]
            elif line.startswith("location = ") and "None" not in line:
                lat, lon = ast.literal_eval(line[len("location = "):])
                loc = (math.degrees(lat), math.degrees(lon))
    return stations


def whole_degree(v):
    """A whole degree that is never 0 for a place off the zero line (0 reads
    as "no position" in the table)."""
    r = int(round(v))
    if r == 0:
        r = -1 if v < 0 else 1
    return r


def great_circle(a, b):
    """Degrees of arc between two (lat, lon) points."""
    la1, lo1, la2, lo2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    c = math.sin(la1) * math.sin(la2) + math.cos(la1) * math.cos(la2) * math.cos(lo1 - lo2)
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


class Entity:
    def __init__(self, name, lat, lon, primary, tokens):
        self.name, self.lat, self.lon, self.primary, self.tokens = name, lat, lon, primary, tokens

    @property
    def place(self):
        return (self.lat, self.lon)


def key_token(t):
    """A prefix of the country file as a table key, or None: exact calls
    ("=..."), prefixes with "/" and ones longer than three characters
    cannot be keys; zone marks ("(5)", "[8]" ...) and the "*" of an entity
    that only some awards count are dropped."""
    if t.startswith("=") or "/" in t:
        return None
    t = re.sub(r"[\(\[<{~].*", "", t.lstrip("*")).upper()
    return t if 1 <= len(t) <= 3 and all(c in KEY_CHARS for c in t) else None


def read_entities(cty_dat):
    """The entities of a cty.dat country file. Each is a header line
    "name: CQ zone: ITU zone: continent: lat: lon (west positive): UTC
    offset: primary prefix:" followed by its prefixes, separated by commas
    and ended by ";"."""
    with open(cty_dat, encoding="latin-1") as f:
        text = f.read()
    entities = []
    for block in text.split(";"):
        head, _, body = block.strip().partition("\n")
        fields = [x.strip() for x in head.split(":")]
        if len(fields) < 8:
            continue
        name, lat, lon, primary = fields[0], float(fields[4]), float(fields[5]), fields[7]
        tokens = {k for k in (key_token(t.strip()) for t in [primary] + body.replace("\n", " ").split(",")) if k}
        entities.append(Entity(name, lat, lon, key_token(primary), tokens))
    return entities


def routed_to_call_area(call):
    """Whether KIVO looks a spotted call up by its call-area row ("#n",
    "*n") rather than by its prefix; such calls never reach the prefix rows."""
    if len(call) == 5 and call.startswith("KG4") and call[3:].isalpha():
        return False  # Guantanamo Bay
    two = call[:2]
    digit = (len(call) > 2 and call[2].isdigit()) or (len(call) > 1 and call[1].isdigit())
    if two in ("VE", "VA"):
        return digit
    return digit and any(lo < two < hi for lo, hi in (("A9", "AH"), ("K/", "KH"), ("N/", "NH"), ("W/", "WH")))


# Weights of the keys in the choice of rows: calls heard in contests
# (MASTER.SCP) count one each; every entity's own prefix counts as many
# calls, so that each entity keeps a row of its own where the budget
# allows; every other key of an entity counts a little.
PRIMARY_WEIGHT = 25.0
KEY_WEIGHT = 0.02


def key_weights(calls):
    weight = {}
    for call in calls:
        key = call[:3]
        if len(key) == 3 and all(c in KEY_CHARS for c in key) and not routed_to_call_area(call):
            weight[key] = weight.get(key, 0.0) + 1
    return weight


def primary_keys(entities, keys, answers):
    """Each entity's own prefix as the first key that starts with it and
    belongs to the entity ("UA" is UA1, since UA0 is Asiatic Russia)."""
    out = {}
    for e in entities:
        if not e.primary:
            continue
        for key, a in zip(keys, answers):
            if key.startswith(e.primary) and a is e:
                out[key] = e
                break
    return out


def read_calls(scp):
    with open(scp, encoding="latin-1") as f:
        return [l.strip().upper() for l in f if l.strip() and not l.startswith("#")]


def key_answers(entities):
    """For each three-character key (in table order) the entity of the
    longest prefix it starts with, None where no prefix is allocated."""
    best = {}
    for e in entities:
        for t in e.tokens:
            best[t] = e
    keys = [a + b + c for a in KEY_CHARS for b in KEY_CHARS for c in KEY_CHARS]
    return keys, [best.get(k) or best.get(k[:2]) or best.get(k[:1]) for k in keys]


def runs_of(keys, answers, weight, primaries):
    """Runs of consecutive keys with one entity: [first key index, entity,
    weight]. Unallocated keys join the run before them (no call uses them)."""
    runs = []
    for i, (key, e) in enumerate(zip(keys, answers)):
        if e is None:
            continue
        w = weight.get(key, 0.0) + KEY_WEIGHT
        if primaries.get(key) is e:
            w += PRIMARY_WEIGHT
        if runs and runs[-1][1] is e:
            runs[-1][2] += w
        else:
            runs.append([i, e, w])
    return runs


def segment_costs(runs):
    """cost[i][j - i]: the weighted distance by which runs i..j miss when
    one row starting at run i (with run i's position) holds them all (the
    choice of rows counts that; a row may then take a better position of
    its runs)."""
    costs = []
    for i, (_, ei, _) in enumerate(runs):
        row, total = [], 0.0
        for _, ej, wj in runs[i:]:
            total += wj * great_circle(ei.place, ej.place)
            row.append(total)
        costs.append(row)
    return costs


def best_rows(costs, penalty):
    """The row starts (run indexes) that minimise the summed miss plus
    penalty per row (dynamic programme over the runs)."""
    n = len(costs)
    best, back = [0.0] + [math.inf] * n, [0] * (n + 1)
    for i in range(n):
        base = best[i] + penalty
        row = costs[i]
        for j in range(i, n):
            c = base + row[j - i]
            if c < best[j + 1]:
                best[j + 1], back[j + 1] = c, i
    starts, j = [], n
    while j > 0:
        starts.append(back[j])
        j = back[j]
    return starts[::-1]


def choose_rows(runs, budget):
    """At most budget rows: the penalty per row is searched for the
    smallest that gives no more rows than the budget."""
    costs = segment_costs(runs)
    lo, hi = 0.0, 1.0
    while len(best_rows(costs, hi)) > budget:
        hi *= 2
    for _ in range(40):
        mid = (lo + hi) / 2
        if len(best_rows(costs, mid)) > budget:
            lo = mid
        else:
            hi = mid
    return best_rows(costs, hi)


def prefix_rows(entities, calls, budget):
    """Rows for the table's lookup (the last row not above the key), chosen
    within the budget so that the fewest calls, counted by weight and
    distance, take a wrong position."""
    keys, answers = key_answers(entities)
    runs = runs_of(keys, answers, key_weights(calls), primary_keys(entities, keys, answers))
    starts = choose_rows(runs, budget)
    out = []
    for r, end in zip(starts, starts[1:] + [len(runs)]):
        i = runs[r][0]
        # The row takes the position that misses its runs least.
        members = runs[r:end]
        e = min((m[1] for m in members),
                key=lambda c: sum(w * great_circle(c.place, m.place) for _, m, w in members))
        key = keys[i]
        # A run that starts a whole block of keys reads as its shorter prefix.
        if key[1:] == "00":
            key = key[0] + "  "
        elif key[2] == "0":
            key = key[:2] + " "
        out.append((key, whole_degree(e.lat), whole_degree(e.lon), e.name))
    return out


def misplaced(entities, rows):
    """The entities whose own prefix the rows place more than 5 degrees off
    (name, prefix, degrees), worst first."""
    keys, answers = key_answers(entities)
    out = []
    for key, e in primary_keys(entities, keys, answers).items():
        hit = None
        for p, lat, lon, _ in rows:
            n = len(p.rstrip())
            if p[:n] > key[:n]:
                break
            hit = (lat, lon)
        d = great_circle(hit, e.place) if hit else 180
        if d > 5:
            out.append((e.name, e.primary, round(d)))
    return sorted(out, key=lambda x: -x[2])


def area_rows(stations):
    rows = []
    us = [(s, d, la, lo) for s, d, la, lo in stations if d.endswith(", United States")]
    for area, states in sorted(US_AREAS.items()):
        pts = [(la, lo) for s, d, la, lo in us if d.split(", ")[-2] in states.split()]
        rows.append(("#" + area, pts))
    ca = [(s, d, la, lo) for s, d, la, lo in stations if d.endswith(", Canada")]
    for area, names in sorted(CA_AREAS.items()):
        pts = [(la, lo) for s, d, la, lo in ca if d.split(", ")[-2] in names]
        rows.append(("*" + area, pts))
    out = []
    for key, pts in rows:
        if not pts:
            continue
        lat = sum(p[0] for p in pts) / len(pts)
        lon = -sum(p[1] for p in pts) / len(pts)
        out.append((key + " ", whole_degree(lat), whole_degree(lon), f"{len(pts)} stations"))
    return out


def write_dxcalls(path, entities, calls, stations):
    areas = area_rows(stations)
    # One row is left for the closing "END".
    prefixes = prefix_rows(entities, calls, MAX_PREFIX_ROWS - len(areas) - 1)
    for name, primary, degrees in misplaced(entities, prefixes):
        print(f"dxcalls.dat: {primary} ({name}) is placed {degrees} degrees off", file=sys.stderr)
    rows = areas + prefixes
    with open(path, "w", newline="\r\n") as f:
        for p, lat, lon, _ in rows:
            f.write(f"{p[:3].ljust(3)},{lat},{lon}\n")
        f.write("END,0,0\n")
    return len(rows)


def write_nws(path, stations):
    n = 0
    with open(path, "w", newline="\r\n") as f:
        for sid, desc, lat, lon in sorted(stations):
            if not desc.endswith(", United States") or len(sid) != 4 or not sid.isalnum():
                continue
            if not (0 < lat < 90 and -180 < lon < 0):
                continue
            west = -lon
            la = int(lat) * 100 + int((lat - int(lat)) * 60)
            lo = int(west) * 100 + int((west - int(west)) * 60)
            place = desc[: -len(", United States")]
            f.write(f"{sid:<5}  {la:>4} {lo:>5}  {place[:50]}\n")
            n += 1
    return n


def five(v):
    """A number in the five columns of a CAPGRID.dat field."""
    return f"{v:5.2f}" if abs(v) < 100 else f"{v:5.1f}"


def quarters(degrees, what, name):
    n = degrees * 4
    if n <= 0 or abs(n - round(n)) > 1e-9 or n > 99:
        sys.exit(f"build-reportdata: {name}: its {what} is not 1 to 99 quarter degrees")
    return int(round(n))


def write_capgrid(path, source):
    """CAPGRID.dat from the chart bounds of capgrid-sectors.txt: each
    sector's name, north-west corner and its quarter-degree columns and
    rows, in name order (the program takes a table whose first name begins
    with "ALB" as loaded)."""
    sectors = []
    with open(source, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, north, south, west, east = line.split()
            north, south, west, east = map(float, (north, south, west, east))
            cols = quarters(west - east, "width", name)
            rows = quarters(north - south, "height", name)
            sectors.append(f"{name[:6]:<6} {five(north)} {five(west)} {cols:02d} {rows:02d}")
    sectors.sort()
    if len(sectors) > 37:
        sys.exit(f"build-reportdata: {len(sectors)} CAP sectors, the table holds 37")
    if sectors and not sectors[0].startswith("ALB"):
        sys.exit("build-reportdata: the first CAP sector (by name) must begin with ALB")
    with open(path, "w", newline="\r\n") as f:
        for s in sectors:
            f.write(s + "\n")
    return len(sectors)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--share", default="/usr/share", help="where the Debian packages' data are installed")
    ap.add_argument("--out", default=os.path.join(HERE, "data", "SYSTEM"))
    a = ap.parse_args()
    hf = os.path.join(a.share, "hamradio-files")
    entities = read_entities(package_file(hf, "hamradio-files", "cty.dat"))
    calls = read_calls(package_file(hf, "hamradio-files", "MASTER.SCP"))
    stations = read_stations(package_file(os.path.join(a.share, "weather-util"), "weather-util-data", "stations.gz"))
    os.makedirs(a.out, exist_ok=True)
    n1 = write_dxcalls(os.path.join(a.out, "dxcalls.dat"), entities, calls, stations)
    n2 = write_nws(os.path.join(a.out, "NWSposns.dat"), stations)
    n3 = write_capgrid(os.path.join(a.out, "CAPGRID.dat"), os.path.join(HERE, "data", "capgrid-sectors.txt"))
    print(f"dxcalls.dat {n1} rows, NWSposns.dat {n2} stations, CAPGRID.dat {n3} sectors")


if __name__ == "__main__":
    main()
