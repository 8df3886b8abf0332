#!/usr/bin/env python3
"""Builds the reference files of the special reports in data/SYSTEM:

  dxcalls.dat   call-sign prefixes and their positions (DX spots)
  NWSposns.dat  NWS observing stations of the United States (NWS sites)
  CAPGRID.dat   the CAP search-grid sectors

from open data in Debian packages, downloaded with apt-get into a cache:

  hamradio-files     cty.csv, the country files of Jim Reisert AD1C (MIT)
  weather-util-data  stations.gz, NOAA/NWS station list (public domain
                     sources, compiled by Jeremy Stanley, ISC)

  scripts/build-reportdata.py [--cache DIR] [--out DIR]

The CAP sectors come from data/capgrid-sectors.txt (see its header).
"""
import argparse
import ast
import gzip
import math
import os
import re
import subprocess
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


def fetch(cache, package):
    """The folder a Debian package is unpacked in, downloading it first."""
    root = os.path.join(cache, package)
    if not os.path.isdir(root):
        os.makedirs(cache, exist_ok=True)
        subprocess.run(["apt-get", "download", package], cwd=cache, check=True, stdout=subprocess.DEVNULL)
        debs = [f for f in os.listdir(cache) if f.startswith(package + "_") and f.endswith(".deb")]
        if not debs:
            sys.exit(f"build-reportdata: apt-get gave no {package} package")
        subprocess.run(["dpkg-deb", "-x", os.path.join(cache, sorted(debs)[-1]), root], check=True)
    return root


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
    if r == 0 and v != 0:
        r = 1 if v > 0 else -1
    return r


def prefix_tokens(cty_csv):
    """(prefix, lat, lon west positive) for every prefix of the country file."""
    entities = []
    with open(cty_csv, encoding="utf-8", errors="replace") as f:
        for row in f:
            parts = row.rstrip("\n;").split(",")
            if len(parts) < 10:
                continue
            lat, lon = float(parts[6]), float(parts[7])
            tokens = set()
            for t in ([parts[0]] + parts[9].split()):
                if t.startswith("=") or "/" in t:
                    continue
                t = re.sub(r"[\(\[<{~].*", "", t.lstrip("*")).upper()
                if 1 <= len(t) <= 3 and all(c in KEY_CHARS for c in t):
                    tokens.add(t)
            entities.append((parts[1], lat, lon, tokens))
    return entities


def prefix_rows(entities, budget):
    """Rows for the table's lookup (the last row not above the key): the
    3-character keys in order, each taking the longest prefix it starts
    with; a row begins wherever the answer changes. While there are more
    rows than the budget, the row whose keys move the least distance when
    they join the row before is merged into it (unallocated runs cost
    nothing, a lone island of a large country little)."""
    best = {}
    for name, lat, lon, tokens in entities:
        for t in tokens:
            best[t] = (name, whole_degree(lat), whole_degree(lon))
    keys = [a + b + c for a in KEY_CHARS for b in KEY_CHARS for c in KEY_CHARS]
    rows, last = [], None
    for i, key in enumerate(keys):
        hit = best.get(key) or best.get(key[:2]) or best.get(key[:1]) or ("", 0, 0)
        if hit != last:
            rows.append([i, hit])
            last = hit

    def cost(j):
        (_, (na, la, lo)), (_, (nb, lb, mb)) = rows[j - 1], rows[j]
        end = rows[j + 1][0] if j + 1 < len(rows) else len(keys)
        if nb == "":
            return 0.0
        d = math.hypot(la - lb, (lo - mb) * math.cos(math.radians((la + lb) / 2)))
        return (end - rows[j][0]) * (d + 0.01)

    while len(rows) > budget:
        j = min(range(1, len(rows)), key=cost)
        del rows[j]
        if j < len(rows) and rows[j][1] == rows[j - 1][1]:
            del rows[j]
    out = []
    for i, (name, lat, lon) in rows:
        key = keys[i]
        # A run that starts a whole block of keys reads as its shorter prefix.
        if key[1:] == "00":
            key = key[0] + "  "
        elif key[2] == "0":
            key = key[:2] + " "
        out.append((key, lat, lon, name))
    return out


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


def write_dxcalls(path, entities, stations):
    areas = area_rows(stations)
    # One row is left for the closing "END".
    rows = areas + prefix_rows(entities, MAX_PREFIX_ROWS - len(areas) - 1)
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


def write_capgrid(path, source):
    sectors = []
    if os.path.exists(source):
        with open(source, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if not line:
                    continue
                name, lat, lon, cols, rows = line.split()
                sectors.append(f"{name[:6]:<6} {five(float(lat))} {five(float(lon))} {int(cols):02d} {int(rows):02d}")
    with open(path, "w", newline="\r\n") as f:
        for s in sectors[:37]:
            f.write(s + "\n")
    return len(sectors)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cache", default=os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")),
                                                    "kivo-reportdata"))
    ap.add_argument("--out", default=os.path.join(HERE, "data", "SYSTEM"))
    a = ap.parse_args()
    hf = fetch(a.cache, "hamradio-files")
    wu = fetch(a.cache, "weather-util-data")
    entities = prefix_tokens(os.path.join(hf, "usr/share/hamradio-files/cty.csv"))
    stations = read_stations(os.path.join(wu, "usr/share/weather-util/stations.gz"))
    os.makedirs(a.out, exist_ok=True)
    n1 = write_dxcalls(os.path.join(a.out, "dxcalls.dat"), entities, stations)
    n2 = write_nws(os.path.join(a.out, "NWSposns.dat"), stations)
    n3 = write_capgrid(os.path.join(a.out, "CAPGRID.dat"), os.path.join(HERE, "data", "capgrid-sectors.txt"))
    print(f"dxcalls.dat {n1} rows, NWSposns.dat {n2} stations, CAPGRID.dat {n3} sectors")


if __name__ == "__main__":
    main()
