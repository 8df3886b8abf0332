#!/usr/bin/env bash
# The station server's units: each runs the installed kivo headless with
# the options of an optional environment file and stops it with SIGTERM;
# systemd reads them without a complaint (when systemd-analyze is there);
# the example options file names only options kivo has and offers the web
# view on the local address.
#   tests/packaging/service_test.sh PACKAGING_DIR KIVO
set -u
dir="$1"
kivo="$2"
fail=0
problem() { echo "service test: $*"; fail=1; }
help=$("$kivo" --help)

for unit in "$dir/systemd/kivo.service" "$dir/systemd/kivo@.service"; do
  [ -f "$unit" ] || { problem "$unit: missing"; continue; }
  grep -Eq '^ExecStart=kivo --headless( |$)' "$unit" || problem "$unit: does not run kivo --headless"
  grep -Eq '^EnvironmentFile=-' "$unit" || problem "$unit: no optional environment file"
  grep -q 'ExecStart=.*\$KIVO_WEB' "$unit" || problem "$unit: the web view is not taken from the environment file"
  grep -qx 'KillSignal=SIGTERM' "$unit" || problem "$unit: not stopped with SIGTERM"
  if command -v systemd-analyze > /dev/null; then
    scratch=$(mktemp -d)
    cp "$unit" "$scratch/"
    # The program is not installed here: that one complaint is expected.
    out=$(systemd-analyze verify --man=no "$scratch/$(basename "$unit")" 2>&1 | grep -v 'Command kivo is not executable')
    [ -z "$out" ] || problem "$unit: $out"
    rm -rf "$scratch"
  fi
done
grep -qx 'User=%i' "$dir/systemd/kivo@.service" || problem "kivo@.service does not run as its instance's user"

env="$dir/systemd/kivo.env"
grep -Eq '^#?KIVO_WEB=--web 127\.0\.0\.1:[0-9]+$' "$env" || problem "$env: no web view on 127.0.0.1"
for option in $(grep -o -- '--[a-z0-9-]*' "$env" | sort -u); do
  grep -q -- "$option" <<< "$help" || problem "$env names $option, which kivo --help does not know"
done
exit $fail
