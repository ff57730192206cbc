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
# Each figure is printed with the machine's load average when it was taken.
# Uses build/server/vantorr-web, build/bench/vantorr_write_full_size_save and
# build/server/vantorr_web_bench_latency, and e2e/ (npm ci there) with
# /usr/bin/chromium.
# Usage: bench/web_bench.sh [build directory]   (default: build)
# Exits non-zero when a figure is over its budget.
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../build}")
cd "$(dirname "$0")/.."

server=$build/server/vantorr-web
seed=$build/bench/vantorr_write_full_size_save
latency=$build/server/vantorr_web_bench_latency
for binary in "$server" "$seed" "$latency"; do
  [ -x "$binary" ] || { echo "web_bench.sh: $binary is missing; build first (scripts/build)" >&2; exit 2; }
done

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT

"$seed" "$work/save"
"$server" --port 0 --data-dir "$work/save" >"$work/stdout" 2>"$work/stderr" &
pid=$!
address=
for _ in $(seq 100); do
  address=$(grep -o 'http://127\.0\.0\.1:[0-9]*/?token=[0-9a-f]*' "$work/stdout" || true)
  [ -n "$address" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "web_bench.sh: vantorr-web ended: $(cat "$work/stderr")" >&2; exit 1; }
  sleep 0.1
done
[ -n "$address" ] || { echo "web_bench.sh: vantorr-web printed no address" >&2; exit 1; }

load() { echo "(load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"; }
echo "Vantorr browser-mode bench ($(date -u +%Y-%m-%dT%H:%M:%SZ))"
figures=$("$latency" "$address" 1000)
echo "state latency: $figures $(load)"
idle=$(CLOCK_TICKS_PER_SECOND=$(getconf CLK_TCK) node bench/web_idle_cpu.mjs "$address" "$pid" 30)
echo "idle CPU:      $idle $(load)"

kill -TERM "$pid"
wait "$pid" || true
pid=

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
over=0
check() {  # check <name> <value> <budget>; a figure that is missing fails
  if [ -z "$2" ]; then
    echo "web_bench.sh: no $1 figure was measured" >&2
    over=1
  elif awk -v value="$2" -v budget="$3" 'BEGIN { exit !(value > budget) }'; then
    echo "web_bench.sh: $1 $2 is over its budget of $3" >&2
    over=1
  fi
}
check "median_ms" "$(field median_ms "$figures")" 15
check "p99_ms" "$(field p99_ms "$figures")" 100
check "server_cpu_percent" "$(field server_cpu_percent "$idle")" 3
exit $over
