#!/usr/bin/env bash
# The console page in headless Chromium against vantorr-web on the full-size
# world (bench/page_bench.mjs says what each figure times):
#   one refresh          page work (parse + render + commit) as main-thread
#                        CPU, median and p95, target median 8 ms and
#                        1.5 × the plain-DOM floor; the browser's receive
#                        beside it
#   idle main thread     per minute, console open, and beside it CPU of
#                        Chromium's whole process tree, target 5 % of one core
#   JS heap              after GC at the start and after N minutes: no
#                        growth (over 0.5 MB)
#   motion states        Chromium's tree with the rack in view: looked at,
#                        in the background (visible, unfocused, unhovered:
#                        still but for the alert blink; target 5 %), motion
#                        off; and pointer over a still page → first moving
#                        frame, target 100 ms (bench/page_motion_states.mjs)
# Uses build/server/vantorr-web and build/bench/write_full_size_save,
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

source bench/lib/full_size_web_server.sh
start_full_size_web_server page_bench.sh "$build"

status=0
node bench/page_bench.mjs "$address" "$@" || status=$?

stop_web_server
exit $status
