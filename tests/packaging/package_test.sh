#!/usr/bin/env bash
# The Debian package, and `cmake --install`, give a kivo that runs on its
# own: built from an already built tree, unpacked into a scratch root (and
# installed into a scratch prefix), the installed kivo runs the demo with no
# window, completes a new user's station directory from its own bundled
# copy (not the source tree), and says nothing on the terminal.
#   tests/packaging/package_test.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail=0
problem() { echo "package test: $*"; fail=1; }

rm -f "$build"/kivo_*.deb "$build"/kivo-mapbuild_*.deb  # those of another version
cmake --build "$build" --target package > "$scratch/package.log" 2>&1 || { cat "$scratch/package.log"; exit 1; }
deb=$(ls "$build"/kivo_*.deb)

# What the package needs of the machine: the libraries it links.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng libstdc++; do
  grep -q "$library" <<< "$depends" || problem "Depends lacks $library: $depends"
done
# GDAL comes only with the map-set builder, whose package holds PLANKO's GIS
# reader plug-in as well.
grep -q libgdal <<< "$depends" && problem "kivo depends on GDAL: $depends"
mapbuild_deb=$(ls "$build"/kivo-mapbuild_*.deb 2>/dev/null || true)
if [ -n "$mapbuild_deb" ]; then
  contents=$(dpkg-deb -c "$mapbuild_deb")
  grep -q '\./usr/lib/kivo/kivo-gisread\.so$' <<< "$contents" || problem "kivo-mapbuild lacks the GIS reader plug-in"
  dpkg-deb -f "$mapbuild_deb" Depends | grep -q libgdal || problem "kivo-mapbuild does not depend on GDAL"
fi
# Debian's own checks of both packages: no errors (warnings are shown).
command -v lintian > /dev/null || problem "lintian is not installed (scripts/deps.sh installs it)"
for package in "$build"/kivo_*.deb "$build"/kivo-mapbuild_*.deb; do
  [ -e "$package" ] || continue
  lintian --fail-on error "$package" > "$scratch/lintian.log" 2>&1 \
    || { grep -v 'root privileges' "$scratch/lintian.log"; problem "lintian finds errors in $(basename "$package")"; }
done
# As root dpkg can say whether it would install here, without installing.
if [ "$(id -u)" -eq 0 ]; then
  dpkg --dry-run -i "$deb" > "$scratch/dry-run.log" 2>&1 || { cat "$scratch/dry-run.log"; problem "dpkg would not install $deb"; }
fi

# run_installed PREFIX: the demo of PREFIX/bin/kivo for a user without a
# station directory. A file planted in PREFIX's bundled directory must reach
# the user's, which shows the installed copy was used.
run_installed() {
  local prefix=$1 user="$scratch/user-$2"
  local share="$prefix/share/kivo"
  for f in bin/kivo bin/planko bin/tncsim share/man/man1/kivo.1.gz share/man/man1/planko.1.gz \
           share/man/man1/tncsim.1.gz share/applications/kivo.desktop share/applications/planko.desktop \
           share/mime/packages/kivo.xml share/metainfo/example.c_seed_40727fd9.KIVO.metainfo.xml \
           share/icons/hicolor/scalable/apps/kivo.svg share/icons/hicolor/scalable/apps/planko.svg \
           share/icons/hicolor/48x48/apps/kivo.png share/icons/hicolor/48x48/apps/planko.png \
           share/kivo/CFIG73c.DMO share/kivo/MAPLIST.USA share/kivo/SYSTEM/DEMOTRAF.TXT \
           lib/systemd/user/kivo.service lib/systemd/system/kivo@.service share/doc/kivo/examples/kivo.env; do
    [ -e "$prefix/$f" ] || problem "$2: $f is not installed"
  done
  [ -n "$(ls "$share/MAPS"/*.MAP 2>/dev/null)" ] || problem "$2: no maps installed"
  [ -z "$(find "$share" -name .keep)" ] || problem "$2: the repository's .keep files are installed"
  echo "installed" > "$share/SYSTEM/PLANTED.TXT"
  mkdir -p "$user"
  local status=0
  (cd "$scratch" && env -i HOME="$user" PATH=/usr/bin:/bin \
     "$prefix/bin/kivo" --headless --demo --run-for 2 --screen-text "$user/screen.txt") \
     > "$user/out" 2> "$user/err" || status=$?
  [ "$status" -eq 0 ] || problem "$2: the installed kivo ended with status $status: $(cat "$user/err")"
  [ ! -s "$user/out" ] && [ ! -s "$user/err" ] || problem "$2: the installed kivo printed: $(cat "$user/out" "$user/err")"
  local home="$user/.local/share/kivo"
  [ -f "$home/SYSTEM/PLANTED.TXT" ] || problem "$2: the station directory was not completed from $share"
  [ -f "$home/CFIG73c.DMO" ] && [ -n "$(ls "$home/MAPS"/*.MAP 2>/dev/null)" ] \
    || problem "$2: the station directory lacks the demo configuration or the maps"
  grep -q "N0DEMO" "$user/screen.txt" 2>/dev/null || problem "$2: the demo station is not on the map: $(cat "$user/screen.txt" 2>/dev/null)"
  "$prefix/bin/tncsim" --help > /dev/null || problem "$2: the installed tncsim does not run"
  "$prefix/bin/planko" --help > /dev/null || problem "$2: the installed planko does not run"
  zcat "$prefix/share/man/man1/kivo.1.gz" | groff -man -Tutf8 -ww -z 2> "$user/groff" && [ ! -s "$user/groff" ] \
    || problem "$2: the installed kivo(1) does not read cleanly: $(cat "$user/groff")"
}

dpkg-deb -x "$deb" "$scratch/root"
run_installed "$scratch/root/usr" package

cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
run_installed "$scratch/prefix" install

[ "$fail" -eq 0 ] && echo "package test: $(basename "$deb") and cmake --install run the demo"
exit $fail
