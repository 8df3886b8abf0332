#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Works as root or through sudo; does nothing that is already done.
#
#   scripts/deps.sh             what building and testing need
#   scripts/deps.sh --mapdata   also what fetching and building the map set needs
#   scripts/deps.sh --reportdata  also the Debian data scripts/build-reportdata.py
#                                 builds the reference files from
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev zlib1g-dev libcpp-httplib-dev
  chromium chromium-driver python3-selenium
  console-setup-linux
  clang libclang-rt-14-dev
  libgdal-dev gdal-bin
  groff-base desktop-file-utils lintian appstream
  gpsd gpsd-clients python3-gps
)
if [ "${1:-}" = "--mapdata" ]; then
  packages+=(gmt gmt-gshhg-high gmt-dcw)
  # A Node.js from elsewhere brings its own npm, which Debian's npm conflicts with.
  command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
fi
if [ "${1:-}" = "--reportdata" ]; then
  packages+=(hamradio-files weather-util-data)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "deps.sh: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
