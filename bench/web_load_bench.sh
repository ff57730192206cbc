#!/usr/bin/env bash
# vantorr-web under load and under attack, with the full-size world (every
# list at its bound), all over loopback:
#   load, reused connections   200 signed-in clients for 30 s, 80 % state,
#                              10 % actions, 10 % searches, keep-alive
#   load, new connections      the same, one connection per request
#   attacks                    each on a fresh server, beside a signed-in
#                              player asking for the world every 200 ms for
#                              20 s: bare-LF heads (64, 600), slow bodies
#                              (16, 64, without and with the session cookie),
#                              600 slowloris connections and 600 heads sent
#                              in bare-LF lines one a second (all from one
#                              address), 520 slow readers (each from its own
#                              127.0.x.y, a 2 KB receive buffer, 100 pipelined
#                              requests for the page's script, 256 bytes read
#                              every 50 ms), a 64 MiB header flood, 1,000 idle
#                              connections. Then Ctrl+C with the attack still on.
# For each attack: the player's worst latency (budget 250 ms) and failed polls
# (budget 0), the server's memory growth (budget 20 MB, peak over the start),
# the share of a core the server used during the attack, the time Ctrl+C takes
# to save and stop (budget 2 s), and the load average beside them.
# Uses build/server/vantorr-web, build/bench/write_full_size_save and
# build/bench/web_load_bench.
# Usage: bench/web_load_bench.sh [build directory] [load seconds] [attack seconds]
#        (defaults: build, 30, 20); ATTACKS="idle_1000 header_flood" runs only those.
# Exits non-zero when a figure is over its budget or a load run saw failures.
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../build}")
seconds=${2:-30}
attack_seconds=${3:-20}
attacks=${ATTACKS:-bare_lf_64 bare_lf_600 slow_body_16 slow_body_64 slow_body_cookie_16 slow_body_cookie_64 slowloris_600 bare_lf_lines_600 slow_read_520 header_flood idle_1000}
cd "$(dirname "$0")/.."

load=$build/bench/web_load_bench
source bench/lib/full_size_web_server.sh

bench_name=web_load_bench.sh
source bench/lib/budget_checks.sh

if [ "$seconds" -gt 0 ]; then
  start_full_size_web_server web_load_bench.sh "$build" "$load"
  reused=$("$load" "$address" load 200 "$seconds" reuse)
  echo "load, reused connections: $reused"
  fresh=$("$load" "$address" load 200 "$seconds" new)
  echo "load, new connections:    $fresh"
  stop_web_server
  rm -rf "$work"
  check "failures (reused)" "$(field failures "$reused")" 0
  check "failures (new)" "$(field failures "$fresh")" 0
fi

printf '%-20s %8s %8s %9s %9s %7s %11s  %s\n' attack p50_ms max_ms failures rss_mb+ cores shutdown_ms loadavg
for attack in $attacks; do
  start_full_size_web_server web_load_bench.sh "$build" "$load"
  figures=$("$load" "$address" attack "$attack" "$attack_seconds" "$pid")
  loadavg=$(cut -d' ' -f1-3 /proc/loadavg)
  # The bench sent SIGTERM; the exit status says whether the exit save worked.
  status=0
  wait "$pid" || status=$?
  pid=
  rm -rf "$work"
  growth=$(awk -v before="$(field rss_before_mb "$figures")" -v peak="$(field rss_peak_mb "$figures")" \
    'BEGIN { printf "%.1f", peak - before }')
  printf '%-20s %8s %8s %9s %9s %7s %11s  %s\n' "$attack" "$(field player_p50_ms "$figures")" \
    "$(field player_max_ms "$figures")" "$(field player_failures "$figures")" "$growth" \
    "$(field server_cores "$figures")" "$(field shutdown_ms "$figures")" "$loadavg"
  [ -n "${VERBOSE:-}" ] && echo "  $figures"
  check "$attack: player_failures" "$(field player_failures "$figures")" 0
  check "$attack: player_max_ms" "$(field player_max_ms "$figures")" 250
  check "$attack: memory growth (MB)" "$growth" 20
  check "$attack: shutdown_ms" "$(field shutdown_ms "$figures")" 2000
  check "$attack: exit status" "$status" 0
done
exit $over
