#!/usr/bin/env bash
# Every program answers --version with its name and the project's version
# (PLANKO its own, then KIVO's),
# and kivo --help names every kind of device a COM port can be.
# Usage: versions_test.sh VERSION PROGRAM...
set -u
version="$1"; shift
fail=0
for program in "$@"; do
  name=$(basename "$program")
  out=$("$program" --version 2>&1); status=$?
  # PLANKO has a version of its own and names KIVO's after it.
  case "$out" in
    "$name $version" | "$name "*"(KIVO $version)") ;;
    *) echo "$name --version: status $status, '$out' (want '$name $version')"; fail=1 ;;
  esac
  [ $status -eq 0 ] || { echo "$name --version: status $status"; fail=1; }
  if [ "$name" = kivo ]; then
    help=$("$program" --help)
    for device in "tty path" tcp: kiss: sim: gpsd: unit:; do
      grep -qF -- "$device" <<<"$help" || { echo "kivo --help does not name $device"; fail=1; }
    done
    grep -qi 'text-mode TNC must\|must be a text-mode' <<<"$help" && { echo "kivo --help still asks for a text-mode TNC"; fail=1; }
    grep -q 'Q quits' <<<"$help" || { echo "kivo --help does not say how to quit"; fail=1; }
  fi
done
exit $fail
