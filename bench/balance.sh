#!/usr/bin/env bash
# The balance table: every scripted player (tools/balance) over 24 seeds of
# 4 simulated hours each, escalation rules at the standard pace, and one
# met/missed line per balance target. The players read only the defender
# view and act only through the operator's actions. Builds vantorr-balance
# first (into the build directory, which must be configured already).
# One thread: the runs are independent and the core is pure, so the time is
# the sum of the runs; it is printed with the load average beside it.
# Usage: bench/balance.sh [build directory] [vantorr-balance options]
#   e.g. bench/balance.sh build --rules classic --seeds 8
# Exits non-zero when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [[ $# -gt 0 && $1 != -* ]]; then
  build=$1
  shift
fi
cmake --build "$build" --target vantorr-balance >/dev/null

load() { echo "(load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"; }
echo "Vantorr balance table ($(date -u +%Y-%m-%dT%H:%M:%SZ)) $(load)"
start=$(date +%s.%N)
status=0
"$build/tools/balance/vantorr-balance" --rules escalation --pace standard --seeds 24 --hours 4 "$@" || status=$?
end=$(date +%s.%N)
echo "wall time: $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }') s $(load)"
exit "$status"
