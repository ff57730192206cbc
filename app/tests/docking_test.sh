#!/usr/bin/env bash
# The page's window controls on the real desktop window (run by CTest through
# `xvfb-run -a` on a 2880 × 1850 screen): the dock and collapse buttons, the
# security console, always on top, minimise and the first-run placement,
# once at scale 1 and once at scale 2 (GDK_SCALE=2).
# Usage: docking_test.sh <path/to/vantorr> <artifact directory>
#
# The program is driven from outside, as a player would, with the keyboard:
# xdotool types Tab, Shift+Tab and Return into the focused window, and the
# page's controls are real buttons in a fixed order. From a freshly loaded
# page, Tab reaches them in this order and Shift+Tab reaches the last one,
# the "Security console" button (in a quiet world, with no notice showing):
#   Pause, Always on top, Minimise (hidden in windows narrower than 480 px),
#   Field guide, Bottom dock, Right dock, Floating window, Collapse game, …
# Leaving the page at either end takes one more key before the focus comes
# back in at the other end.
#
# Openbox, a light window manager, makes keep-above and iconify observable
# (_NET_WM_STATE, WM_STATE) and keeps a 50 px band at the top of the screen
# free like a desktop's top bar, so the work area is 2880 × 1800 at (0, 50):
# at scale 2 that is 1440 × 900 logical pixels at (0, 25). Geometry is read
# with xwininfo in device pixels; at scale 2 every number is twice the
# logical one the page asks for.
set -uo pipefail

program=$1
artifacts=$2
[ -n "${DISPLAY:-}" ] || { echo "docking_test.sh: needs an X display (run it with xvfb-run -a)"; exit 2; }
for tool in openbox xdotool xprop xwininfo xev sqlite3 import iconv od; do
  command -v "$tool" >/dev/null || { echo "docking_test.sh: $tool is missing (scripts/setup installs it)"; exit 2; }
done

mkdir -p "$artifacts"
work=$(mktemp -d)
pid=
window_manager=
event_log_pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$event_log_pid" ] && kill "$event_log_pid" 2>/dev/null
  [ -n "$window_manager" ] && kill "$window_manager" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/test_steps.sh"

# --- where each layout puts the window, in device pixels (WxH+X+Y) ------------
expected() {  # expected <layout>, at the current $scale
  local row
  row=$(awk -v layout="$1" '$1 == layout' <<'TABLE'
# layout         scale 1              scale 2
bottom           1100x330+890+1520    2200x660+340+1190
bottom-open      1100x730+890+1120    2200x1460+340+390
right            390x1800+2490+50     780x1800+2100+50
right-open       760x1800+2120+50     1520x1800+1360+50
floating         1100x400+890+750     2200x800+340+550
floating-open    1100x730+890+585     2200x1460+340+220
collapsed        520x120+2360+1730    1040x240+1840+1610
maximized        2880x1800+0+50       2880x1800+0+50
TABLE
  )
  [ -n "$row" ] || { echo "docking_test.sh: no layout $1" >&2; return 1; }
  awk -v column=$((scale + 1)) '{print $column}' <<<"$row"
}

# --- the window manager ------------------------------------------------------------
cat >"$work/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>50</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML
HOME=$work openbox --config-file "$work/openbox.xml" >"$work/openbox.log" 2>&1 &
window_manager=$!
work_area() { xprop -root _NET_WORKAREA 2>/dev/null | cut -d= -f2 | cut -d, -f1-4; }
work_area_is_kept() { [ "$(work_area)" = " 0, 50, 2880, 1800" ]; }
wait_until 15 work_area_is_kept ||
  { echo "docking_test.sh: openbox did not start (work area [$(work_area)])"; cat "$work/openbox.log"; exit 2; }
# Tooltips under a resting pointer would be windows of their own.
xdotool mousemove 0 0

# --- the program -------------------------------------------------------------------
start() {
  "$program" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  window=
  if wait_until 30 find_window; then
    stdbuf -oL xev -id "$window" -event structure >"$work/events" 2>/dev/null &
    event_log_pid=$!
  fi
}
stop() {
  [ -n "$event_log_pid" ] && kill "$event_log_pid" 2>/dev/null
  event_log_pid=
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  pid=
  cat "$work/stderr" >>"$work/all-stderr"
}
# The main window is the one with the role "main": the page's tooltips are
# windows of the program too, with the same title.
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Vantorr$' 2>/dev/null); do
    if xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null | grep -q '"main"'; then
      window=$id
      return 0
    fi
  done
  return 1
}
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print w "x" h "+" x "+" y}'
}
is_at() { [ "$(geometry)" = "$1" ]; }
placed() {  # placed <layout>: within 15 s, or says where the window is instead
  local want
  want=$(expected "$1")
  wait_until 15 is_at "$want" || { echo "    expected $want, the window is at $(geometry)"; return 1; }
}
# The page is drawn once the window's top-left corner turns from the blank
# view's light grey to the console's dark title bar.
page_is_drawn() {
  local pixel
  pixel=$(import -window "$window" -crop "1x1+$((8 * scale))+$((8 * scale))" -depth 8 txt:- 2>/dev/null |
          sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p')
  [ -n "$pixel" ] && [ $((16#${pixel:0:2})) -lt 64 ] && [ $((16#${pixel:2:2})) -lt 64 ] && [ $((16#${pixel:4:2})) -lt 64 ]
}
ready() {  # the window is there and the page can take keys
  [ -n "$window" ] && wait_until 30 page_is_drawn || return 1
  # The first world arrives a moment after the first frame; the controls come with it.
  sleep 1
  activate
}
# xdotool's --sync waits for as long as it takes; the test does not.
activate() { timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1; }
press() { xdotool key --delay 120 "$@"; }
shot() { import -window root -resize 50% "$artifacts/docking-scale$scale-$1.png"; }

# The window manager's word on every move and resize (a synthetic
# ConfigureNotify, in screen coordinates), as WxH+X+Y, from line $1 of the log.
configurations_since() {
  tail -n +"$1" "$work/events" | sed -n '/^ConfigureNotify event.*synthetic YES/{n
    s/.*(\(-*[0-9]*\),\(-*[0-9]*\)), width \([0-9]*\), height \([0-9]*\),.*/\3x\4+\1+\2/p
  }'
}
event_mark() { echo $(($(wc -l <"$work/events") + 1)); }
# A window that reached its new place before its new size stood there, for a
# moment, at the old size; a window manager that keeps windows on screen
# would have pushed it elsewhere. Size first, then position.
never_early_at() {  # never_early_at <layout> <event mark>
  local want early
  want=$(expected "$1")
  early=$(configurations_since "$2" | grep "+${want#*+}\$" | grep -v "^$want\$" | head -n 1)
  [ -z "$early" ] || { echo "    the window stood at ${want#*+} with the size ${early%%+*} before $want"; return 1; }
}
step() {  # step <description> <layout> <keys...>: the keys move the window to the layout
  local description=$1 layout=$2 mark
  shift 2
  mark=$(event_mark)
  press "$@"
  check "$description: $(expected "$layout")" placed "$layout"
  check "  sized before it was moved" never_early_at "$layout" "$mark"
}

# --- the page's storage, where WebKit keeps it -----------------------------------
source "$(dirname "$0")/page_storage.sh"
# WebKit writes the storage a moment after the page; a stop before that
# would lose the window mode the next start relies on.
mode_kept() { check "  the mode \"$1\" is stored" wait_until 15 stored_is vantorr-window-mode "$1"; }

net_state_has() { xprop -id "$window" _NET_WM_STATE | grep -q "$1"; }
net_state_lacks() { ! net_state_has "$1"; }
wm_state_is() { xprop -id "$window" WM_STATE | grep -q "window state: $1"; }

for scale in 1 2; do
  echo "# scale $scale"
  began=$SECONDS
  export GDK_SCALE=$scale
  export HOME=$work/scale$scale XDG_DATA_HOME=$work/scale$scale/data
  export XDG_CONFIG_HOME=$work/scale$scale/config XDG_CACHE_HOME=$work/scale$scale/cache
  mkdir -p "$HOME"
  save=$XDG_DATA_HOME/dev.vantorr.desktop/world.sqlite

  # --- the first start: the page docks the window, then remembers it did -------
  start
  check "the window appears" test -n "$window"
  check "the first start docks it at the bottom, console closed: $(expected bottom)" wait_until 30 is_at "$(expected bottom)"
  check "then stores the first-run marker" wait_until 15 stored_is vantorr-window-initialized yes
  shot first-run
  # Somewhere no layout puts it, to see that later starts leave it there.
  moved=$(expected bottom | cut -d+ -f1)+$((100 * scale))+$((200 * scale))
  timeout 10 xdotool windowmove --sync "$window" $((100 * scale)) $((200 * scale))
  stop
  check "the first start ends normally" test "$status" -eq 0
  # No campaign in this world: an alert would add controls and notices.
  sqlite3 "$save" "update world_snapshot set state_json = json_set(state_json, '$.next_attack_tick', 1000000000)"

  # --- the mode buttons ------------------------------------------------------------
  start
  check "the second start shows the page" ready
  # The first start had docked the window by now.
  sleep 2
  check "and leaves the window where the player put it: $moved" is_at "$moved"
  step "Right dock" right Tab Tab Tab Tab Tab Tab Return
  step "Floating window" floating Tab Return
  step "Bottom dock" bottom shift+Tab shift+Tab Return
  # A double-click on the title bar maximises the window (a drag region).
  read -r x y < <(geometry | sed 's/.*+\([0-9]*\)+\([0-9]*\)$/\1 \2/')
  xdotool mousemove $((x + 400 * scale)) $((y + 20 * scale)) click --repeat 2 --delay 120 1 mousemove 0 0
  check "a double-click on the title bar maximises the window" wait_until 10 net_state_has _NET_WM_STATE_MAXIMIZED_HORZ
  check "  to the whole work area: $(expected maximized)" placed maximized
  shot maximized
  step "Right dock on the maximised window" right Tab Return
  check "  which is no longer maximised" net_state_lacks _NET_WM_STATE_MAXIMIZED
  step "Collapse game" collapsed Tab Tab Return
  shot collapsed
  step "Expand, in the compact strip" bottom Tab Return
  mode_kept bottom
  stop

  # --- the security console, always on top, minimise --------------------------
  start
  check "the third start shows the page" ready
  step "Security console opened, docked at the bottom" bottom-open shift+Tab Return
  shot console-open
  step "Security console closed" bottom Return
  # Round the end to Pause, then on to Right dock.
  step "Right dock" right Tab Tab Tab Tab Tab Tab Tab Return
  # Narrower than 480 px: Pause, Field guide, Bottom, Right; back round to the console.
  step "Security console opened, docked right" right-open shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return
  shot right-open
  step "Security console closed, docked right" right Return
  step "Floating window" floating Tab Tab Tab Tab Tab Tab Return
  step "Security console opened, floating" floating-open shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return
  step "Security console closed, floating" floating Return
  # Round the end to Pause, then Always on top.
  press Tab Tab Tab Return
  check "Always on top, pressed: the window no longer stays above" wait_until 10 net_state_lacks _NET_WM_STATE_ABOVE
  press Return
  check "pressed again: it stays above again" wait_until 10 net_state_has _NET_WM_STATE_ABOVE
  press Tab Return
  check "Minimise iconifies the window" wait_until 10 wm_state_is Iconic
  check "  and the window manager hides it" net_state_has _NET_WM_STATE_HIDDEN
  shot minimized
  activate
  check "brought back, it is shown again" wait_until 10 wm_state_is Normal
  check "  where it was: $(expected floating)" placed floating
  mode_kept floating
  stop

  # --- no marker: a start after one whose placement did not happen -----------
  forget vantorr-window-initialized
  start
  check "a start without the marker docks the window at the bottom: $(expected bottom)" wait_until 30 is_at "$(expected bottom)"
  check "and stores the marker" wait_until 15 stored_is vantorr-window-initialized yes
  stop
  check "the program wrote nothing on the way" test ! -s "$work/all-stderr"
  [ -s "$work/all-stderr" ] && sed 's/^/    program: /' "$work/all-stderr"
  rm -f "$work/all-stderr"
  echo "# scale $scale took $((SECONDS - began)) s"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
