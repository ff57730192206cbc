#!/usr/bin/env bash
# vantorr-web under load and under attack, with the full-size world (every
# list at its bound), all over loopback:
#   load, reused connections   200 signed-in clients for 30 s, 80 % state,
#                              10 % actions, 10 % searches, keep-alive
#   load, new connections      the same, one connection per request
#   attack                     64 slow connections and one 64 MiB header flood
#                              beside a signed-in player for 30 s: the
#                              player's worst latency (budget 500 ms) and the
#                              server's memory before, at peak and after
# Uses build/server/vantorr-web, build/bench/write_full_size_save and
# build/bench/web_load_bench.
# Usage: bench/web_load_bench.sh [build directory] [seconds]   (defaults: build, 30)
# Exits non-zero when the player's worst latency is over its budget, a load
# run saw failures, or the server's memory grew by more than 32 MB.
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../build}")
seconds=${2:-30}
cd "$(dirname "$0")/.."

load=$build/bench/web_load_bench
source bench/lib/full_size_web_server.sh
start_full_size_web_server web_load_bench.sh "$build" "$load"

reused=$("$load" "$address" load 200 "$seconds" reuse)
echo "load, reused connections: $reused"
fresh=$("$load" "$address" load 200 "$seconds" new)
echo "load, new connections:    $fresh"
attack=$("$load" "$address" attack "$seconds" "$pid")
echo "attack:                   $attack"

stop_web_server

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
over=0
check() {  # check <name> <value> <budget>; a figure that is missing fails
  if [ -z "$2" ]; then
    echo "web_load_bench.sh: no $1 figure was measured" >&2
    over=1
  elif awk -v value="$2" -v budget="$3" 'BEGIN { exit !(value > budget) }'; then
    echo "web_load_bench.sh: $1 $2 is over its budget of $3" >&2
    over=1
  fi
}
check "failures (reused)" "$(field failures "$reused")" 0
check "failures (new)" "$(field failures "$fresh")" 0
check "player_failures" "$(field player_failures "$attack")" 0
check "player_max_ms" "$(field player_max_ms "$attack")" 500
growth=$(awk -v before="$(field rss_before_mb "$attack")" -v after="$(field rss_after_mb "$attack")" 'BEGIN { print after - before }')
check "memory growth (MB)" "$growth" 32
exit $over
