#!/usr/bin/env bash
# Renders the PNG icons from the SVG drawings, for desktops that want a
# bitmap (the icon theme's 48x48 fall-back). Run after changing an SVG;
# needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for name in kivo planko; do
  for size in 48 128; do
    rsvg-convert -w "$size" -h "$size" "$name.svg" -o "$name-$size.png"
  done
done
