#!/usr/bin/env bash
# The menu entries are valid desktop entries, run programs that are
# installed, and name icons that are installed; the icons are SVG that
# parses and PNG bitmaps of the theme's sizes.
set -u
dir="$1"
fail=0
for name in kivo planko; do
  entry="$dir/desktop/$name.desktop"
  icon="$dir/icons/$name.svg"
  out=$(desktop-file-validate "$entry" 2>&1) || { echo "$entry: $out"; fail=1; }
  grep -qE "^Exec=$name( %f)?$" "$entry" || { echo "$entry: does not run $name"; fail=1; }
  grep -qx "Icon=$name" "$entry" || { echo "$entry: does not name the icon $name"; fail=1; }
  [ -f "$icon" ] || { echo "$icon: missing"; fail=1; }
  python3 -c 'import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' "$icon" \
    || { echo "$icon: not an SVG image"; fail=1; }
  for size in 48 128; do
    bitmap="$dir/icons/$name-$size.png"
    python3 -c 'import struct, sys
head = open(sys.argv[1], "rb").read(24)
sys.exit(head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (int(sys.argv[2]),) * 2)' \
      "$bitmap" "$size" 2>/dev/null || { echo "$bitmap: not a ${size}x$size PNG"; fail=1; }
  done
done
# PLANKO opens the map a file manager hands it, of the type the package
# defines; the AppStream description is valid and names the entry.
grep -qx "Exec=planko %f" "$dir/desktop/planko.desktop" || { echo "planko.desktop: does not take a file"; fail=1; }
grep -qx "MimeType=application/x-kivo-map;" "$dir/desktop/planko.desktop" || { echo "planko.desktop: no map type"; fail=1; }
python3 -c 'import sys, xml.etree.ElementTree as E
r = E.parse(sys.argv[1]).getroot()
ns = "{http://www.freedesktop.org/standards/shared-mime-info}"
t = r.find(ns + "mime-type")
sys.exit(t is None or t.get("type") != "application/x-kivo-map" or t.find(ns + "glob").get("pattern") != "*.map")'   "$dir/mime/kivo.xml" || { echo "mime/kivo.xml: not the map type"; fail=1; }
for meta in "$dir"/appstream/*.metainfo.xml; do
  if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$meta" > /dev/null 2>&1 || { echo "$meta:"; appstreamcli validate --no-net "$meta"; fail=1; }
  else
    echo "appstreamcli is not installed (scripts/deps.sh installs it)"; fail=1
  fi
  grep -q '<launchable type="desktop-id">kivo.desktop</launchable>' "$meta" || { echo "$meta: does not launch kivo.desktop"; fail=1; }
done
# Every Exec line of an action runs an installed program too.
grep -h '^Exec=' "$dir"/desktop/*.desktop | sed 's/^Exec=//; s/ .*//' | sort -u | while read -r program; do
  case "$program" in kivo|planko) ;; *) echo "an entry runs $program, which the package does not install"; exit 1 ;; esac
done || fail=1
exit $fail
