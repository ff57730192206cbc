#!/usr/bin/env bash
# Figures of vantorr-web with the full-size world (every list at its bound):
#   state latency   GET /api/state from a loopback keep-alive client,
#                   1,000 requests: median and p99          budget 15 ms / 100 ms
#                   (the p99 meets the clock's autosave, which holds the
#                   runtime lock while it writes the full-size save)
#   idle CPU        over 30 s with the console open in headless Chromium,
#                   polling as usual, of the server process (budget 3 % of
#                   one core) and, beside it, of Chromium's whole process
#                   tree (no budget: the browser is the player's own)
#   bytes/refresh   what the page received per GET /api/state in those 30 s
#                   (head and body as sent): median (budget 20 KB), p90, max
# Each figure is printed with the machine's load average when it was taken.
# Uses build/server/vantorr-web, build/bench/write_full_size_save and
# build/bench/state_latency_bench, and e2e/ (npm ci there) with
# /usr/bin/chromium.
# Usage: bench/web_bench.sh [build directory]   (default: build)
# Exits non-zero when a figure is over its budget.
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../build}")
cd "$(dirname "$0")/.."

latency=$build/bench/state_latency_bench
source bench/lib/full_size_web_server.sh
start_full_size_web_server web_bench.sh "$build" "$latency"

load() { echo "(load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"; }
echo "Vantorr browser-mode bench ($(date -u +%Y-%m-%dT%H:%M:%SZ))"
figures=$("$latency" "$address" 1000)
echo "state latency: $figures $(load)"
idle=$(CLOCK_TICKS_PER_SECOND=$(getconf CLK_TCK) node bench/web_idle_cpu.mjs "$address" "$pid" 30)
echo "idle CPU:      $idle $(load)"

stop_web_server

bench_name=web_bench.sh
source bench/lib/budget_checks.sh
check "median_ms" "$(field median_ms "$figures")" 15
check "p99_ms" "$(field p99_ms "$figures")" 100
check "server_cpu_percent" "$(field server_cpu_percent "$idle")" 3
check "refresh_bytes_median" "$(field refresh_bytes_median "$idle")" 20480
exit $over
