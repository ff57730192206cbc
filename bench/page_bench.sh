#!/usr/bin/env bash
# The console page in headless Chromium against vantorr-web on the full-size
# world (bench/page_bench.mjs says what each figure times):
#   one refresh          page work (parse + render + commit) as main-thread
#                        CPU, median and p95, target median 8 ms and
#                        1.5 × the plain-DOM floor; the browser's receive
#                        beside it
#   idle main thread     per minute, console open
#   JS heap              after GC at the start and after N minutes: no
#                        growth (over 0.5 MB)
# Uses build/server/vantorr-web and build/bench/vantorr_write_full_size_save,
# and e2e/ (npm ci there) with /usr/bin/chromium.
# Usage: bench/page_bench.sh [--build DIR] [--minutes N] [--refreshes N]
#                            [--profile] [--page-build DIR] [--check]
#   (default build directory: build; 10 minutes; 60 refreshes per figure)
# With --check, exits non-zero when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ "${1:-}" = "--build" ]; then
  build=${2:?page_bench.sh: --build needs a directory}
  shift 2
fi
build=$(realpath "$build")

server=$build/server/vantorr-web
seed=$build/bench/vantorr_write_full_size_save
for binary in "$server" "$seed"; do
  [ -x "$binary" ] || { echo "page_bench.sh: $binary is missing; build first (scripts/build)" >&2; exit 2; }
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
  kill -0 "$pid" 2>/dev/null || { echo "page_bench.sh: vantorr-web ended: $(cat "$work/stderr")" >&2; exit 1; }
  sleep 0.1
done
[ -n "$address" ] || { echo "page_bench.sh: vantorr-web printed no address" >&2; exit 1; }

status=0
node bench/page_bench.mjs "$address" "$@" || status=$?

kill -TERM "$pid"
wait "$pid" || true
pid=
exit $status
