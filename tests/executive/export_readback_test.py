#!/usr/bin/env python3
"""kivo --export, read back by GDAL's ogrinfo.

A station directory gets a small backup and a track-history file with
their save times set; each export (GeoJSON, GPX, KML) is read by ogrinfo,
and its points, tracks and times are compared with the records, whose
positions are worked out here from their DDMM.mm text.

Usage: export_readback_test.py KIVO   (exit 77 when ogrinfo is missing)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import calendar

KIVO = sys.argv[1]

# Saved on 2027-01-03 at 12:00 UTC: stamps of day 03 are January's, the
# day-31 stamp of the track is December's.
SAVED = calendar.timegm((2027, 1, 3, 12, 0, 0))
STATIONS = [
    "W1AW-3    031155 @031155z4237.50N/07104.20W>090/045/Mobile /A=001234",
    "VK2XX     031100 !******/3352.00S/15112.00E-Sydney, Troup County",
    "OBJ1      030900 *030900z3000.00N/17959.99E+Far east object".ljust(75) + "<OCA>",
]
TRACK = [
    "W1AW-3    312350 @312350z4230.00N/07110.00W>090/045/Mobile",
    "W1AW-3    030010 @030010z4233.00N/07107.00W>090/045/Mobile",
]


def degrees(rec, lat_col, lat_len):
    text = rec[lat_col - 1:lat_col - 1 + lat_len]
    deg_len = lat_len - 6
    value = int(text[:deg_len]) + float(text[deg_len:deg_len + 5]) / 60
    return -value if text[-1] in "SW" else value


def position(rec):
    return degrees(rec, 35, 9), degrees(rec, 26, 8)  # lon, lat


def ogr(path):
    out = subprocess.run(["ogrinfo", "-ro", "-al", path], capture_output=True, text=True, check=True).stdout
    points = [(float(a), float(b)) for a, b in re.findall(r"POINT (?:Z )?\(([-\d.]+) ([-\d.]+)", out)]
    lines = [[tuple(float(v) for v in p.split()[:2]) for p in body.split(",")]
             for body in re.findall(r"LINESTRING (?:Z )?\(+([^)]*)\)", out)]
    return out, points, lines


def close(a, b):
    return abs(a[0] - b[0]) < 1e-5 and abs(a[1] - b[1]) < 1e-5


def main():
    if shutil.which("ogrinfo") is None:
        print("ogrinfo not found")
        return 77
    failures = []
    home = tempfile.mkdtemp(prefix="kivo-export-")
    try:
        for d in ("BAKS", "HSTS"):
            os.makedirs(os.path.join(home, d), exist_ok=True)
        backup = os.path.join(home, "BAKS", "BACKUP.BK")
        with open(backup, "w") as f:
            f.write("c, 42 , 71 , 64 \n")
            for rec in STATIONS:
                f.write("p," + rec + "\n")
        history = os.path.join(home, "HSTS", "TK030000.HST")
        with open(history, "w") as f:
            f.write("\n".join(TRACK) + "\n")
        for p in (backup, history):
            os.utime(p, (SAVED, SAVED))
        env = dict(os.environ, TZ="UTC")
        expected_points = [position(r) for r in STATIONS]
        expected_track = [position(r) for r in TRACK] + [position(STATIONS[0])]
        for fmt in ("geojson", "gpx", "kml"):
            out_file = os.path.join(home, "export." + fmt)
            run = subprocess.run([KIVO, "--export", fmt, "--home", home, "/DMO", "-o", out_file, "TK030000.HST"],
                                 capture_output=True, text=True, env=env)
            if run.returncode != 0:
                failures.append(f"{fmt}: kivo exited {run.returncode}: {run.stderr}")
                continue
            text, points, lines = ogr(out_file)
            for p in expected_points:
                if not any(close(p, q) for q in points):
                    failures.append(f"{fmt}: no point at {p}; read {points}")
            if not any(len(line) == len(expected_track) and all(close(a, b) for a, b in zip(line, expected_track))
                       for line in lines):
                failures.append(f"{fmt}: no track {expected_track}; read {lines}")
            for stamp in ("2027-01-03T11:55:00", "2026-12-31T23:50:00"):
                # ogrinfo prints times as 2027/01/03 11:55:00+00.
                if stamp.replace("T", " ") not in text.replace("/", "-") and stamp not in text:
                    failures.append(f"{fmt}: the time {stamp} is missing")
            if fmt == "geojson":
                for field in ("Sydney, Troup County", "altitude_ft (Integer) = 1234", "course_deg (Integer) = 90",
                              "speed_knots (Integer) = 45", "sender (String) = OCA", "kind (String) = object"):
                    if field not in text:
                        failures.append(f"geojson: '{field}' missing")
                if "<OCA>" in text:
                    failures.append("geojson: the object's sender tag is left in the comment")
        # A file that cannot be written fails with a message and leaves nothing.
        run = subprocess.run([KIVO, "--export", "gpx", "--home", home, "/DMO", "-o",
                              os.path.join(home, "missing", "x.gpx")], capture_output=True, text=True, env=env)
        if run.returncode == 0 or "cannot write" not in run.stderr:
            failures.append(f"an unwritable output: status {run.returncode}, '{run.stderr}'")
    finally:
        shutil.rmtree(home, ignore_errors=True)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
