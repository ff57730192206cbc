#!/usr/bin/env bash
# The real desktop program under a virtual X server (run by CTest through
# `xvfb-run -a`): the window, the save, the exit request, a restart and a
# newer save. Usage: smoke_test.sh <path/to/vantorr> <artifact directory>
#
# What an X server without a window manager can show: the title, the
# decoration hint (_MOTIF_WM_HINTS), the keep-above hint GTK puts into
# _NET_WM_STATE before mapping, and the window's real size and position.
# Nobody enforces the hints, and nothing can send WM_DELETE_WINDOW, so the exit
# request is made with SIGTERM (the same path as closing the window).
set -uo pipefail

program=$1
artifacts=$2
icon=$(dirname "$0")/../config/icons/icon.png
[ -n "${DISPLAY:-}" ] || { echo "smoke_test.sh: needs an X display (run it with xvfb-run -a)"; exit 2; }

mkdir -p "$artifacts"
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME"
save=$XDG_DATA_HOME/dev.vantorr.desktop/world.sqlite
state_file=$XDG_CONFIG_HOME/dev.vantorr.desktop/.window-state.json

source "$(dirname "$0")/test_steps.sh"
equals() { [ "$1" = "$2" ] || { echo "    expected [$2], got [$1]"; return 1; }; }

start() {
  "$program" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
}
stop() {  # stop <signal>; sets status
  kill "-$1" "$pid"
  wait "$pid"
  status=$?
  pid=
}
window_id() { xdotool search --onlyvisible --name '^Vantorr$' 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_id)" ]; }
geometry() {  # "<width>x<height>+<x>+<y>" of the window
  [ -n "$1" ] || { echo "no window"; return; }  # xwininfo without an id waits for a click
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                          /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print w "x" h "+" x "+" y}'
}
# The icon the window hands to the desktop: _NET_WM_ICON holds, for each
# size, the width, the height and then that many ARGB pixels. Prints the
# widths; writes the one of <size> px as a PPM picture laid over black.
window_icon() {  # window_icon <window> <size> <ppm file>
  xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -s ', ' '\n\n' |
    awk -v want="$2" -v out="$3" '
      NF == 0 { next }
      part == 0 { width = $1; part = 1; next }
      part == 1 { left = width * $1; widths = widths (widths == "" ? "" : " ") width
                  if (width == want) print "P3\n" width " " $1 "\n255" > out
                  part = left > 0 ? 2 : 0; next }
      { if (width == want) {
          alpha = int($1 / 16777216) % 256
          print int(int($1 / 65536) % 256 * alpha / 255), int(int($1 / 256) % 256 * alpha / 255), int($1 % 256 * alpha / 255) > out
        }
        if (--left == 0) part = 0 }
      END { print widths }'
}
# How far two pictures are apart: 0 the same, 1 opposite (ImageMagick's RMSE).
picture_distance() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'; }
looks_like_the_icon() {
  convert "$icon" -resize 48x48 -background black -alpha remove "$work/icon-48.png"
  local distance
  distance=$(picture_distance "$work/window-icon-48.ppm" "$work/icon-48.png")
  awk -v d="$distance" 'BEGIN { exit !(d != "" && d < 0.05) }' || { echo "    distance [$distance]"; return 1; }
}
saved_tick() { sqlite3 "file:$save?mode=ro" "select tick from world_snapshot" 2>/dev/null; }
tick_is_above() { local tick; tick=$(saved_tick); [ -n "$tick" ] && [ "$tick" -gt "$1" ]; }
state_value() { sqlite3 :memory: "select json_extract(readfile('$state_file'), '\$.main.$1')"; }
state_keys() { sqlite3 :memory: "select group_concat(key, ',') from json_each(readfile('$state_file'), '\$.main')"; }

# --- no display ----------------------------------------------------------------
env -u DISPLAY -u WAYLAND_DISPLAY "$program" >/dev/null 2>"$work/no-display"
no_display_status=$?
check "without a display the program stops with a non-zero status" test "$no_display_status" -ne 0
check "and says it is unable to launch" grep -q "^Unable to launch Vantorr" "$work/no-display"

# --- first run -------------------------------------------------------------------
start
check "the window appears" wait_until 30 has_window
window=$(window_id)
check "titled Vantorr" equals "$(xprop -id "$window" _NET_WM_NAME | cut -d'"' -f2)" "Vantorr"
# flags = 2 (decorations field present), decorations = 0 (none)
check "without decorations" equals "$(xprop -id "$window" _MOTIF_WM_HINTS | cut -d= -f2 | cut -d, -f1-3)" " 0x2, 0x0, 0x0"
check "asking to stay above other windows" bash -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
check "inner size 1100 x 330" equals "$(geometry "$window" | cut -d+ -f1)" "1100x330"
# Run from the build tree, where no icon theme knows the game.
icon_sizes_are() { [ "$(window_icon "$window" 48 "$work/window-icon-48.ppm")" = "$1" ]; }
check "showing the game's icon from 16 to 256 px" wait_until 10 icon_sizes_are "16 24 32 48 64 128 256"
check "which looks like icon.png" looks_like_the_icon
convert "$work/window-icon-48.ppm" -scale 400% "$artifacts/desktop-window-icon.png" 2>/dev/null
check "the save appears" wait_until 30 test -f "$save"
check "holding the starting world" wait_until 5 tick_is_above -1
check "the clock advances and autosaves" wait_until 12 tick_is_above 0
sleep 2
import -window root "$artifacts/desktop-smoke.png"

# --- the rack as it moves, at the window sizes the console's layouts use -------
# For each size, one picture of the window and a strip of frames 0.4 s apart
# (about a cycle of the uplink dots, part of the sparkline's and the lights'),
# so a reviewer can see that every animation still moves as the theme says.
frames_of_the_window() {  # frames_of_the_window <window> <name>
  local frame
  for frame in 0 1 2 3 4 5; do
    import -window "$1" "$work/$2-$frame.png" 2>/dev/null
    sleep 0.4
  done
  cp "$work/$2-0.png" "$artifacts/$2.png"
  montage "$work/$2-"[0-5].png -tile 3x2 -geometry +4+4 -background '#5f7c72' "$artifacts/$2-frames.png" 2>/dev/null
}
pictures_differ() { [ "$(picture_distance "$1" "$2")" != "0" ]; }
# From the top-left corner: the page docked the window at the bottom edge of
# the screen, where a taller window would not fit.
xdotool windowmove "$window" 0 0
for size in 1100x330 1100x400 1100x730 760x900 390x900 520x120; do
  xdotool windowsize "$window" "${size%x*}" "${size#*x}"
  sleep 1
  frames_of_the_window "$window" "desktop-rack-$size"
done
check "the rack moves between frames (1100 x 330)" \
  pictures_differ "$work/desktop-rack-1100x330-0.png" "$work/desktop-rack-1100x330-3.png"

xdotool windowsize "$window" 900 300 windowmove "$window" 40 50
# SIGTERM two seconds after an autosave, so only the exit save can hold that tick.
autosaved=$(saved_tick)
wait_until 8 tick_is_above "$autosaved"
autosaved=$(saved_tick)
sleep 2.3
stop TERM
exit_tick=$(saved_tick)
check "the exit request ends the program normally" equals "$status" 0
check "after saving the tick it reached (autosave $autosaved, exit $exit_tick)" \
  bash -c "[ $exit_tick -gt $autosaved ] && [ $((exit_tick % 5)) -ne 0 ]"
check "and writing the window state" test -f "$state_file"
check "with the ten keys in order" equals "$(state_keys)" "width,height,x,y,prev_x,prev_y,maximized,visible,decorated,fullscreen"
check "recording the new size and position" \
  equals "$(state_value width)x$(state_value height)+$(state_value x)+$(state_value y)" "900x300+40+50"
check "with no output in normal operation" test ! -s "$work/stderr"

# --- restart ---------------------------------------------------------------------
start
check "the window comes back" wait_until 30 has_window
window=$(window_id)
check "at the remembered size and position" equals "$(geometry "$window")" "900x300+40+50"
check "the world continues from the saved tick" wait_until 12 tick_is_above "$exit_tick"
cp "$work/stderr" "$work/first-stderr"
"$program" >/dev/null 2>"$work/second-stderr" &
second=$!
check "a second copy on the same save stops with a message" \
  wait_until 15 grep -q "Vantorr is already running with this save." "$work/second-stderr"
kill -TERM "$second" 2>/dev/null
wait "$second"
check "and a non-zero status" test $? -ne 0
stop INT
check "SIGINT is an exit request too" equals "$status" 0

# --- a window-state file edited by hand, and SIGHUP -------------------------------
sed -i 's/"width": *[0-9]*/"width":4294967295/' "$state_file"
start
check "a remembered size no window can have" wait_until 30 has_window
window=$(window_id)
check "leaves the window at its first size" equals "$(geometry "$window" | cut -d+ -f1)" "1100x330"
check "the world continues" wait_until 12 tick_is_above "$exit_tick"
stop HUP
check "SIGHUP (the terminal closing) is an exit request too" equals "$status" 0
check "with no output on the way" test ! -s "$work/stderr"

# --- how it draws ----------------------------------------------------------------
# Xvfb renders nothing directly, so the program draws on the CPU here; forced
# to the GPU it composites with Mesa's software OpenGL, which must still show
# the console. Either way it says so only under the debug switch.
colours_in() { convert "$1" -format %k info: 2>/dev/null; }
shows_the_console() {  # the window holds the drawn page, not a flat colour
  import -window "$(window_id)" "$work/drawn.png" 2>/dev/null && [ "$(colours_in "$work/drawn.png")" -gt 100 ]
}
for rendering in "" gpu; do
  VANTORR_DEBUG=1 VANTORR_RENDERING=$rendering "$program" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  check "drawing ${rendering:-as chosen}: the window appears" wait_until 30 has_window
  expected="Vantorr rendering: software (the X server offers no direct rendering: a virtual or remote screen)"
  [ -n "$rendering" ] && expected="Vantorr rendering: gpu (forced by VANTORR_RENDERING=gpu)"
  check "and it shows the console" wait_until 20 shows_the_console
  cp "$work/drawn.png" "$artifacts/desktop-drawn-${rendering:-chosen}.png"
  stop TERM
  check "and ends normally" equals "$status" 0
  check "saying how it draws in one line under VANTORR_DEBUG=1" equals "$(cat "$work/stderr")" "$expected"
done

# --- a save from a newer version ------------------------------------------------
sqlite3 "$save" "PRAGMA user_version = 2"
before=$(md5sum <"$save")
start
check "a newer save stops the program with its text" \
  wait_until 15 grep -qx "This save was created by a newer version of Vantorr." "$work/stderr"
has_dialog() { [ -n "$(xdotool search --onlyvisible --name '^Vantorr$' 2>/dev/null)" ]; }
check "and in a message box" wait_until 10 has_dialog
sleep 0.5
import -window root "$artifacts/desktop-start-failure.png"
stop TERM
check "with a non-zero status" test "$status" -ne 0
check "leaving the file byte for byte as it was" equals "$(md5sum <"$save")" "$before"

echo "$failures failed"
[ "$failures" -eq 0 ]
