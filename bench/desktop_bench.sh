#!/usr/bin/env bash
# Figures of the desktop program on a virtual X server, each printed with the
# machine's load average when it was taken:
#   start-up     exec to the first drawn console with the world on it
#                (the page's footer clock, two frames after it appeared;
#                see bench/desktop_bench.cpp), median of five fresh starts of
#                the full-size save (each run is listed), and beside it
#                exec to the first "get_world" answered, and each run's
#                steps, ms from exec: main (the program's code starts),
#                gtk (GTK initialised), view (web view made and the page
#                asked for; the web process is starting), saved (the save
#                loaded, on its own thread, and the clock started), nav (the
#                page's navigation start), asked/answered (the first
#                "get_world"), world (the footer clock in the document),
#                drawn                                                 budget 0.5 s
#   round trip   "get_world" for the full-size world, timed in the
#                page with performance.now(), 30 calls one second apart,
#                as the page makes them (only the changed pieces travel;
#                a call may wait for the page's own refresh)           budget 15 ms
#                and 10 calls for the whole world as plain JSON. WebKit
#                coarsens performance.now() (its step is measured and
#                printed): each call reads a whole number of steps, so
#                the median is a multiple of the step; the mean is not,
#                and with the clock's phase random from call to call it
#                is off by far less than a step.
#   idle CPU     the whole process tree (program and its WebKit
#                processes) with the page polling as usual, median of
#                three 30 s windows after 10 s of settling, software
#                drawing (as on this virtual screen), the pointer over
#                the window (looked at: the theme's full motion)       budget 5 % of one core
#                on the full-size world also: in the background (the
#                pointer elsewhere, no focus: the page stands still
#                after 10 s but for the open alerts' blinking dots)    budget 5 %
#                the same with no open alert (every alert resolved,
#                no campaign due)                                       budget 3.5 %
#                covered by another window                             budget 1 %
#                minimised (unmapped from outside, which is what a
#                window manager does to a minimised window: GTK then
#                takes the window for iconified)                       budget 1 %
#                with animations off (GTK's gtk-enable-animations=
#                false in settings.ini, which the page sees as
#                reduced motion)                                       budget 2 %
#   pointer enter  the pointer coming over the still window → the first
#                frame in which its animations moved again (timed in the
#                page, see bench/desktop_bench.cpp), five times        budget 100 ms
#   memory       resident size of the program and of the whole tree
# Uses build/bench/desktop_bench (the program with a measuring hook, see
# bench/desktop_bench.cpp) and build/bench/write_full_size_save.
# Usage: bench/desktop_bench.sh [build directory]   (default: build)
# Exits non-zero when a figure is over its budget.
set -euo pipefail
self=$(realpath "$0")
build=$(realpath "${1:-$(dirname "$self")/../build}")
cd "$(dirname "$self")/.."

source "$(dirname "$self")/lib/desktop_session.sh"
enter_desktop_session desktop_bench.sh "$self" "$build"

shell=$build/bench/desktop_bench
writer=$build/bench/write_full_size_save
for binary in "$shell" "$writer"; do
  [ -x "$binary" ] || { echo "desktop_bench.sh: $binary is missing; build first (scripts/build)" >&2; exit 2; }
done

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
ticks_per_second=$(getconf CLK_TCK)

# A fresh profile per run: HOME and the XDG directories.
use_profile() {
  export HOME=$work/$1/home XDG_DATA_HOME=$work/$1/data XDG_CONFIG_HOME=$work/$1/config XDG_CACHE_HOME=$work/$1/cache
  mkdir -p "$HOME"
  report=$work/$1/report
}

launch() {
  started_ns=$(date +%s%N)
  VANTORR_BENCH_REPORT=$report "$shell" >/dev/null 2>"$work/stderr" &
  pid=$!
}

finish() {  # ends the program and waits for its WebKit processes too
  local tree
  tree=$(process_tree)
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
  for process in $tree; do
    while kill -0 "$process" 2>/dev/null; do sleep 0.05; done
  done
}

report_value() { sed -n "s/^$1=//p" "$report" 2>/dev/null | tail -n 1; }

wait_for() {  # wait_for <key> <seconds>
  local deadline=$((SECONDS + $2))
  until [ -n "$(report_value "$1")" ]; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "desktop_bench.sh: no $1 within $2 s; the program said:" >&2
      cat "$work/stderr" >&2
      exit 1
    fi
    sleep 0.05
  done
}

source "$(dirname "$self")/lib/process_tree.sh"

rss_kib() {  # resident set size of the given processes, KiB
  local total=0
  for process in "$@"; do
    total=$((total + $(awk '/^VmRSS/ {print $2}' "/proc/$process/status" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

verdict() {  # verdict <value> <budget>: "ok" or "OVER"
  awk -v value="$1" -v budget="$2" 'BEGIN { print (value <= budget) ? "ok" : "OVER" }'
}

over=0
line() {  # line <figure> <value> <unit> <budget or -> 
  local mark="  "
  if [ "$4" != "-" ]; then
    mark=$(verdict "$2" "$4")
    [ "$mark" = "ok" ] || over=1
  fi
  printf '%-44s %10s %-4s %s\n' "$1" "$2" "$3" "$([ "$4" = "-" ] && echo "" || echo "(budget $4, $mark)")"
}

figures() {  # figures <report key>: sets median, mean, p95 and slowest of its samples
  local samples count
  samples=$(report_value "$1" | tr ',' '\n' | sort -n)
  count=$(echo "$samples" | wc -l)
  median=$(echo "$samples" | sed -n "$(( (count + 1) / 2 ))p")
  mean=$(echo "$samples" | awk '{ sum += $1 } END { print sum / NR }')
  p95=$(echo "$samples" | sed -n "$(( (count * 95 + 99) / 100 ))p")
  slowest=$(echo "$samples" | tail -n 1)
}

cpu_percent_over() {  # cpu_percent_over <seconds>: of the whole tree
  local tree before after
  tree=$(process_tree)
  # shellcheck disable=SC2086
  before=$(cpu_ticks $tree)
  sleep "$1"
  # shellcheck disable=SC2086
  after=$(cpu_ticks $tree)
  awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v seconds="$1" \
    'BEGIN { printf "%.2f", 100 * ticks / hz / seconds }'
}

# Idle CPU after 10 s of settling: three windows of 30 s one after another;
# the median counts (this machine's noise comes in bursts of a few hundred
# milliseconds) and every window is listed.
idle_cpu() {  # prints the median, then the three windows
  local windows=()
  sleep 10
  for window in 1 2 3; do windows+=("$(cpu_percent_over 30)"); done
  echo "$(printf '%s\n' "${windows[@]}" | sort -n | sed -n 2p) ${windows[*]}"
}

load() { echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"; }

# Over the window with the focus, the page is looked at; with the focus on
# the root window (no window manager here moves it) and the pointer in a
# corner of the screen the window does not reach, the page is in the
# background and stands still after its 10 s wait.
STILL_AFTER_S=10
window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name '^Vantorr$' | head -n 1)")"
}
look_at_window() {
  window_geometry
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool windowfocus "$WINDOW"
}
look_away() {
  local screen_width screen_height corner
  read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
  window_geometry
  xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ {print $4}')"
  for corner in "0 0" "$((screen_width - 1)) 0" "0 $((screen_height - 1))" "$((screen_width - 1)) $((screen_height - 1))"; do
    set -- $corner
    if [ "$1" -lt "$X" ] || [ "$1" -ge $((X + WIDTH)) ] || [ "$2" -lt "$Y" ] || [ "$2" -ge $((Y + HEIGHT)) ]; then
      xdotool mousemove "$1" "$2"
      return
    fi
  done
  echo "desktop_bench.sh: the window covers every corner of the screen" >&2
}
echo "Vantorr desktop bench ($(nproc) cores, $(load), $(date -u +%Y-%m-%dT%H:%M:%SZ))"

# --- start-up: five fresh starts of the full-size save, the median counts ---------
drawn=()
answered=()
steps=()
since_exec() {  # since_exec <report key>: ms from exec, or ? when missing
  local value
  value=$(report_value "$1")
  if [ -n "$value" ]; then echo $(( (value - started_ns) / 1000000 )); else echo "?"; fi
}
for run in 1 2 3 4 5; do
  use_profile "start-$run"
  "$writer" "$XDG_DATA_HOME/dev.vantorr.desktop"
  launch
  wait_for first_drawn_unix_ns 60
  drawn+=("$(( ($(report_value first_drawn_unix_ns) - started_ns) / 1000000 ))")
  answered+=("$(( ($(report_value first_get_world_unix_ns) - started_ns) / 1000000 ))")
  steps+=("main $(since_exec step_shell_entered_unix_ns) gtk $(since_exec step_gtk_initialised_unix_ns)\
 view $(since_exec step_page_loading_unix_ns) saved $(since_exec step_runtime_started_unix_ns)\
 nav $(since_exec page_navigationStart_unix_ns) asked $(since_exec first_get_world_asked_unix_ns)\
 answered $(since_exec first_get_world_unix_ns) world $(since_exec page_clock_shown_unix_ns)\
 drawn $(since_exec first_drawn_unix_ns)")
  finish
done
median_of_five() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
echo "start-up ($(load)):"
line "start-up to first drawn console, median" "$(median_of_five "${drawn[@]}")" ms 500
line "  (runs: ${drawn[*]} ms)" "" "" -
line "start-up to first get_world answered, median" "$(median_of_five "${answered[@]}")" ms -
line "  (runs: ${answered[*]} ms)" "" "" -
for run in 0 1 2 3 4; do echo "  run $((run + 1)) steps, ms from exec: ${steps[$run]}"; done

# --- the starting world: idle CPU and memory -------------------------------------
use_profile starting
launch
wait_for round_trip_ms 60
tree=$(process_tree)
read -r idle windows <<<"$(idle_cpu)"
echo "starting world ($(load)):"
line "idle CPU, starting world, median of 3 x 30 s" "$idle" % 5
line "  (windows: $windows %)" "" "" -
# shellcheck disable=SC2086
line "resident memory, program alone" "$(( $(rss_kib "$pid") / 1024 ))" MiB -
# shellcheck disable=SC2086
line "resident memory, program and WebKit processes" "$(( $(rss_kib $tree) / 1024 ))" MiB -
finish

# --- the full-size world: round trip, idle CPU, memory ---------------------------
use_profile full
"$writer" "$XDG_DATA_HOME/dev.vantorr.desktop"
launch
wait_for round_trip_ms 60
echo "full-size world, round trips ($(load)):"
line "get_world reply size, full-size world" "$(( $(report_value get_world_bytes) / 1024 ))" KiB -
line "performance.now() step in the page" "$(printf '%.3f' "$(report_value timer_resolution_ms)")" ms -
figures round_trip_ms
line "get_world round trip in the page, median" "$(printf '%.2f' "$median")" ms 15
line "get_world round trip in the page, mean" "$(printf '%.2f' "$mean")" ms -
line "get_world round trip in the page, 95th pct." "$(printf '%.2f' "$p95")" ms -
line "get_world round trip in the page, slowest" "$(printf '%.2f' "$slowest")" ms -
line "  (calls: $(report_value round_trip_ms | tr ',' '\n' | awk '{ printf "%s%g", (NR > 1 ? " " : ""), $1 }') ms)" "" "" -
figures whole_round_trip_ms
line "  whole world as plain JSON, median" "$(printf '%.2f' "$median")" ms -
line "  whole world as plain JSON, mean" "$(printf '%.2f' "$mean")" ms -
line "  whole world as plain JSON, slowest" "$(printf '%.2f' "$slowest")" ms -
tree=$(process_tree)
look_at_window
read -r idle windows <<<"$(idle_cpu)"
echo "full-size world, idle, looked at ($(load)):"
line "idle CPU, full-size world, median of 3 x 30 s" "$idle" % 5
line "  (windows: $windows %)" "" "" -

look_away
sleep "$STILL_AFTER_S"
read -r idle windows <<<"$(idle_cpu)"
echo "full-size world, in the background: still, open alerts blinking ($(load)):"
line "idle CPU, background, median of 3 x 30 s" "$idle" % 5
line "  (windows: $windows %)" "" "" -

for time in 1 2 3 4 5; do
  look_at_window
  sleep 1
  look_away
  sleep $((STILL_AFTER_S + 2))
done
entered=$(sed -n 's/^pointer_enter_ms=//p' "$report" | sort -n)
echo "full-size world, pointer enter ($(load)):"
line "pointer enter to first moving frame, median" "$(printf '%.1f' "$(echo "$entered" | sed -n 3p)")" ms 100
line "  (times: $(echo "$entered" | awk '{ printf "%s%.1f", (NR > 1 ? " " : ""), $1 }') ms)" "" "" -
# shellcheck disable=SC2086
line "resident memory, program alone" "$(( $(rss_kib "$pid") / 1024 ))" MiB -
# shellcheck disable=SC2086
line "resident memory, program and WebKit processes" "$(( $(rss_kib $tree) / 1024 ))" MiB -

# Covered: a plain X window over the whole screen, mapped last, so above ours
# (no window manager here keeps ours above it).
window=$(xdotool search --onlyvisible --name '^Vantorr$' | head -n 1)
xev -geometry "$(xdpyinfo | awk '/dimensions:/ {print $2}')+0+0" >/dev/null 2>&1 &
cover=$!
read -r idle windows <<<"$(idle_cpu)"
kill "$cover"
wait "$cover" 2>/dev/null || true
echo "full-size world, covered by another window ($(load)):"
line "idle CPU, covered, median of 3 x 30 s" "$idle" % 1
line "  (windows: $windows %)" "" "" -

xdotool windowunmap "$window"
read -r idle windows <<<"$(idle_cpu)"
xdotool windowmap "$window"
echo "full-size world, minimised ($(load)):"
line "idle CPU, minimised, median of 3 x 30 s" "$idle" % 1
line "  (windows: $windows %)" "" "" -
finish

# --- the full-size world in the background with no open alert --------------------
# Every alert resolved and no campaign due: nothing on the page blinks.
use_profile no-alert
"$writer" "$XDG_DATA_HOME/dev.vantorr.desktop"
sqlite3 "$XDG_DATA_HOME/dev.vantorr.desktop/world.sqlite" "update world_snapshot set state_json =
  json_set(state_json, '\$.next_attack_tick', 1000000000, '\$.alerts',
    (select json_group_array(json_set(value, '\$.resolved', json('true'))) from json_each(state_json, '\$.alerts')))"
launch
wait_for round_trip_ms 60
tree=$(process_tree)
look_away
sleep "$STILL_AFTER_S"
read -r idle windows <<<"$(idle_cpu)"
echo "full-size world, in the background: still, no open alert ($(load)):"
line "idle CPU, background, no alert, median of 3 x 30 s" "$idle" % 3.5
line "  (windows: $windows %)" "" "" -
finish

# --- the full-size world with animations off ------------------------------------
use_profile animations-off
"$writer" "$XDG_DATA_HOME/dev.vantorr.desktop"
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-enable-animations=false\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
launch
# As in the other idle figures: after the timing script's calls, which
# would otherwise add a second "get_world" a second to the first window.
wait_for round_trip_ms 60
tree=$(process_tree)
read -r idle windows <<<"$(idle_cpu)"
echo "full-size world, animations off ($(load)):"
line "idle CPU, animations off, median of 3 x 30 s" "$idle" % 2
line "  (windows: $windows %)" "" "" -
finish

exit "$over"
