#!/usr/bin/env bash
# The desktop window in the background (run by CTest through `xvfb-run -a`):
# left without focus and without the pointer for ten seconds, the rack stands
# still but for the open alert's blinking dot; the pointer coming back over
# the window sets everything moving at once. A frame strip of each state is
# saved as <artifacts>/desktop-background-{looked-at,still}.png.
# Usage: background_motion_test.sh <path/to/vantorr> <path/to/vantorr-sim> <artifact directory>
#
# Driven from outside as a player would: xdotool moves the pointer and gives
# the focus to another window (an xev window stands in for the player's work).
# What moves is read off the screen: frames of the scene a quarter of a
# second apart, and the box around every pixel that changed between them.
# The world is the starting one at tick 70, WEB-01 under its first alert.
set -uo pipefail

program=$1
simulator=$2
artifacts=$3
[ -n "${DISPLAY:-}" ] || { echo "background_motion_test.sh: needs an X display (run it with xvfb-run -a)"; exit 2; }
for tool in openbox xdotool xwininfo xev import convert montage; do
  command -v "$tool" >/dev/null || { echo "background_motion_test.sh: $tool is missing (scripts/setup installs it)"; exit 2; }
done

mkdir -p "$artifacts"
work=$(mktemp -d)
pid=
window_manager=
elsewhere=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$elsewhere" ] && kill "$elsewhere" 2>/dev/null
  [ -n "$window_manager" ] && kill "$window_manager" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/test_steps.sh"

export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME"
printf '%s\n' '{"cmd":"tick","n":70}' "{\"cmd\":\"save\",\"data_dir\":\"$XDG_DATA_HOME/dev.vantorr.desktop\"}" |
  "$simulator" >"$work/prepared" || { echo "background_motion_test.sh: vantorr-sim failed"; exit 2; }

HOME=$work openbox >"$work/openbox.log" 2>&1 &
window_manager=$!
sleep 1

"$program" >"$work/stdout" 2>"$work/stderr" &
pid=$!
find_window() { window=$(xdotool search --onlyvisible --name '^Vantorr$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
check "the window appears" wait_until 30 find_window
# The console's dark title bar has replaced the blank view's light grey.
page_is_drawn() {
  local pixel
  pixel=$(import -window "$window" -crop 1x1+8+8 -depth 8 txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p')
  [ -n "$pixel" ] && [ $((16#${pixel:0:2})) -lt 64 ]
}
check "the page is drawn" wait_until 30 page_is_drawn
sleep 5  # the first world, and the first run's docking

read -r left top width height < <(xwininfo -id "$window" |
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /^  Width/ {w=$NF} /^  Height/ {h=$NF}
       END {print x, y, w, h}')
# The scene: below the title and workspace bars, above the console bar and the footer.
scene="${width}x$((height * 55 / 100))+0+$((height * 20 / 100))"

# Frames of the scene, a quarter of a second apart, into <name>-N.png.
frames() {  # frames <name> <count>
  for n in $(seq 1 "$2"); do
    import -window "$window" -crop "$scene" +repage "$work/$1-$n.png"
    sleep 0.25
  done
}
# The box (WxH+X+Y) around every pixel that changed between any two frames
# in a row, within <area> of the frames (WxH+X+Y), or "none".
changed_box() {  # changed_box <name> <count> [area]
  local boxes=() area=${3:-}
  for n in $(seq 2 "$2"); do
    boxes+=("$(convert "$work/$1-$((n - 1)).png" "$work/$1-$n.png" ${area:+-crop "$area" +repage} \
                -compose difference -composite -colorspace gray -threshold 8% -format '%@' info: 2>/dev/null)")
  done
  printf '%s\n' "${boxes[@]}" | awk -F'[x+]' '
    $1 > 0 && $2 > 0 && !($1 == 1 && $2 == 1 && $3 == 0 && $4 == 0) {
      r = $3 + $1; b = $4 + $2
      if (!seen || $3 < l) l = $3; if (!seen || $4 < t) t = $4
      if (!seen || r > R) R = r; if (!seen || b > B) B = b; seen = 1 }
    END { if (seen) printf "%dx%d+%d+%d\n", R - l, B - t, l, t; else print "none" }'
}
box_width() { echo "${1%%x*}"; }
strip() {  # strip <name>: the frames one under the other as one picture in the artifacts
  montage "$work/$1"-*.png -tile 1x -geometry +0+4 -background '#101719' "$artifacts/desktop-background-$1.png"
}
# The perimeter at the scene's left (the uplink's dots, the firewall's
# lights) moves and holds no text that the world's refresh changes; the
# tiles' figures and the scene note do change with each refresh.
perimeter="$((width * 9 / 100))x$((height * 55 / 100))+0+0"
moving() {  # the perimeter's animations run
  local box
  box=$(changed_box "$1" 8 "$perimeter")
  echo "    changed in the perimeter: $box"
  [ "$box" != none ]
}
still_but_the_cue() {  # the perimeter holds; only WEB-01's tile changes: its blinking dot and its figures
  local perimeter_box box
  perimeter_box=$(changed_box "$1" 12 "$perimeter")
  box=$(changed_box "$1" 12)
  echo "    changed in the perimeter: $perimeter_box; in the scene: $box"
  [ "$perimeter_box" = none ] && [ "$box" != none ] && [ "$(box_width "$box")" -le 120 ]
}

# --- looked at: the pointer over the window ---------------------------------------
xdotool mousemove $((left + width / 2)) $((top + height / 2))
timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1
sleep 1
frames looked-at 8
check "looked at, the rack moves" moving looked-at
strip looked-at

# --- elsewhere: another window has the focus, the pointer is over it -------------
xev -geometry 300x200+0+0 >/dev/null 2>&1 &
elsewhere=$!
sleep 1
other=$(xdotool search --pid "$elsewhere" 2>/dev/null | head -n 1)
xdotool mousemove 150 100
[ -n "$other" ] && timeout 10 xdotool windowactivate --sync "$other" >/dev/null 2>&1
sleep 5
frames early 8
check "five seconds away, the rack still moves" moving early
sleep 6
frames still 12
check "ten seconds away, the rack stands still but the alert's dot blinks on" still_but_the_cue still
strip still

# --- back: the pointer comes over the window ---------------------------------------
xdotool mousemove $((left + width / 2)) $((top + height / 2))
sleep 0.5
frames back 8
check "the pointer back over the window, the rack moves at once" moving back

kill -TERM "$pid"
wait "$pid"
pid=
echo "$failures failed"
[ "$failures" -eq 0 ]
