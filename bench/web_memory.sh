#!/usr/bin/env bash
# The resident memory of a live headless kivo fed a world by tncsim --feed,
# with or without its web view polled, sampled every 5 s.
#   bench/web_memory.sh BUILD_DIR [SECONDS] [POLL_SECONDS] [PATH...]
# BUILD_DIR is a Release build with the tools (tncsim, kivo-trafficgen).
# POLL_SECONDS 0 runs without --web; otherwise each PATH (default
# /stations.json) is fetched that often. Prints "seconds VmRSS VmHWM" (kB)
# lines, then the last and the peak.
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR [SECONDS] [POLL_SECONDS] [PATH...]}"
seconds="${2:-420}"
poll="${3:-30}"
shift $(( $# < 3 ? $# : 3 ))
paths=("$@")
[ ${#paths[@]} -eq 0 ] && paths=(/stations.json)
work="$(mktemp -d)"
pids=()
finish() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
feed=$(free_port)
web=$(free_port)
# 100 000 stations at 1 000 lines a second fill the 100 000-entry tables
# in under two minutes.
"$build/tools/kivo-trafficgen" --world 100000 --rate 1000 --seconds 900 "$work/world.txt"
"$build/tools/tncsim" --quiet --feed "$feed" "$work/world.txt" >"$work/tncsim.log" &
pids+=($!)
until grep -q listening "$work/tncsim.log"; do sleep 0.1; done
webargs=()
[ "$poll" != 0 ] && webargs=(--web "127.0.0.1:$web" --web-token bench)
"$build/executive/kivo" --headless --demo --home "$work/home" --table-size 100000 \
  --com1 "feed:127.0.0.1:$feed" --feed-login "user N0CALL filter r/0/0/20000" "${webargs[@]}" \
  >"$work/kivo.log" 2>&1 &
kivo=$!
pids+=($kivo)
start=$(date +%s)
next=0
while (( $(date +%s) - start < seconds )); do
  t=$(( $(date +%s) - start ))
  if [ "$poll" != 0 ] && (( t >= next )); then
    for p in "${paths[@]}"; do curl -s -o /dev/null "http://127.0.0.1:$web$p" || true; done
    next=$(( t + poll ))
  fi
  echo "$t $(awk '/VmRSS/{print $2}' /proc/$kivo/status) $(awk '/VmHWM/{print $2}' /proc/$kivo/status)"
  sleep 5
done | tee "$work/rss.txt"
awk '{ if ($2 > m) m = $2; l = $2; h = $3 } END { printf "last %.1f MB, most %.1f MB, peak (VmHWM) %.1f MB\n", l/1024, m/1024, h/1024 }' "$work/rss.txt"
