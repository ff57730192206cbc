#!/usr/bin/env bash
# The floor under the desktop program's idle figures: WebKitGTK alone, set
# up as the program sets up its web view on a software-drawn screen, showing
# pages that do next to nothing. For each page: CPU of the whole process tree
# (the program and its WebKit processes) and frames drawn per second, median
# of three 10 s windows after 6 s of settling, each with the machine's load.
# And first: start-up, exec to the first frame drawn after the "still" page
# was committed, median of five starts (the floor under desktop_bench.sh's
# start-up, which waits for the world on a far larger page).
# The pages are bench/floor_pages/*.html (chromium_floor.mjs shows Chromium
# the same ones):
#   still        one 3 px dot, nothing moves
#   blink        the dot blinking in two steps (the unit lights' timing)
#   packet       a 10 x 2 px dot moving 900 px in 6 s, linear (the bus
#                packets' motion, without their glow): one frame per screen
#                refresh, the least any smoothly moving element costs
#   packet-glow  the same with the packets' 5 px glow
#   three        three such dots, 2 s apart (the bus as the theme has it)
# Uses build/bench/webkit_floor (see bench/webkit_floor.cpp).
# Usage: bench/webkit_floor.sh [build directory]   (default: build)
set -euo pipefail
self=$(realpath "$0")
build=$(realpath "${1:-$(dirname "$self")/../build}")

source "$(dirname "$self")/lib/desktop_session.sh"
enter_desktop_session webkit_floor.sh "$self" "$build"

floor=$build/bench/webkit_floor
[ -x "$floor" ] || { echo "webkit_floor.sh: $floor is missing; build first (scripts/build)" >&2; exit 2; }

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
ticks_per_second=$(getconf CLK_TCK)
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME"

pages=$(dirname "$self")/floor_pages

source "$(dirname "$self")/lib/process_tree.sh"

draws() { sed -n 's/^draws=//p' "$work/draws" | tail -n 1; }

window() {  # window <seconds>: prints "<cpu %> <frames/s>" of the whole tree
  local tree before after drawn_before drawn_after
  tree=$(process_tree)
  # shellcheck disable=SC2086
  before=$(cpu_ticks $tree)
  drawn_before=$(draws)
  sleep "$1"
  # shellcheck disable=SC2086
  after=$(cpu_ticks $tree)
  drawn_after=$(draws)
  awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v seconds="$1" \
    -v drawn=$((drawn_after - drawn_before)) \
    'BEGIN { printf "%.2f %.1f", 100 * ticks / hz / seconds, drawn / seconds }'
}

echo "WebKitGTK $(pkg-config --modversion webkit2gtk-4.1 2>/dev/null || echo "(version unknown)") floor ($(nproc) cores, $(date -u +%Y-%m-%dT%H:%M:%SZ))"
starts=()
for _ in 1 2 3 4 5; do
  started_ns=$(date +%s%N)
  "$floor" "$pages/still.html" >"$work/draws" 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 200); do
    grep -q '^first_drawn_unix_us=' "$work/draws" && break
    sleep 0.05
  done
  drawn_us=$(sed -n 's/^first_drawn_unix_us=//p' "$work/draws")
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  [ -n "$drawn_us" ] || { echo "webkit_floor.sh: no first frame within 10 s: $(cat "$work/stderr")" >&2; exit 1; }
  starts+=("$(( (drawn_us * 1000 - started_ns) / 1000000 ))")
done
echo "start-up to the first drawn frame, median $(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p) ms (runs: ${starts[*]} ms, load $(cut -d' ' -f1 /proc/loadavg))"

printf '%-12s %8s %9s  %s\n' page "CPU %" "frames/s" "windows (CPU % frames/s), load"
for name in still blink packet packet-glow three; do
  "$floor" "$pages/$name.html" >"$work/draws" 2>"$work/stderr" &
  pid=$!
  sleep 6
  windows=()
  for _ in 1 2 3; do windows+=("$(window 10)"); done
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  median=$(printf '%s\n' "${windows[@]}" | sort -n | sed -n 2p)
  printf '%-12s %8s %9s  %s, load %s\n' "$name" "${median% *}" "${median#* }" \
    "$(printf '%s; ' "${windows[@]}" | sed 's/; $//')" "$(cut -d' ' -f1 /proc/loadavg)"
done
