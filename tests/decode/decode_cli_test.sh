#!/usr/bin/env bash
# kivo --decode from the command line: a file, standard input, and inputs
# it cannot read (a directory, a missing file), which must fail with a
# message and a non-zero status.
set -u
kivo="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'W1AW>KIVO:!4237.50N/07104.20W-Home \033[2J\r\n' >"$work/lines.txt"
out="$("$kivo" --home "$work/home" --decode "$work/lines.txt" --call N0CALL)" || fail "decoding a file failed"
grep -q $'^New:\t1\t.*Home \\\\x1b\\[2J$' <<<"$out" || fail "the escape byte is not shown escaped: $out"
grep -q $'\033' <<<"$out" && fail "a raw escape byte reached the output"
in="$("$kivo" --home "$work/home" --decode --call N0CALL <"$work/lines.txt")" || fail "decoding standard input failed"
[ "$in" = "$out" ] || fail "standard input and the file decode differently"

for bad in "$work" "$work/missing.txt"; do
  if "$kivo" --home "$work/home" --decode "$bad" --call N0CALL >"$work/out" 2>"$work/err"; then
    fail "--decode $bad succeeded"
  fi
  grep -q "kivo: cannot" "$work/err" || fail "no message for $bad: $(cat "$work/err")"
done
echo ok
