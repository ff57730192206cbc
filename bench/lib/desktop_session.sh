# Sourced by the desktop benches first thing: runs the calling script where a
# player's desktop program runs.
#   enter_desktop_session NAME SCRIPT ARG...
# Without a display it starts SCRIPT again on a virtual X screen. A player's
# desktop has a session bus, with the accessibility bus started at login;
# GTK, GIO and WebKit each ask the session bus for something while the
# program starts. Without one, each of those asks forks the program to
# autolaunch a bus (four times per start, tens of milliseconds each), a cost
# no desktop pays; so a run without a bus starts SCRIPT again on a private
# one, and the accessibility bus is started on it before anything is timed.
# What the bus and the services it starts print is dropped; the script's own
# output goes where it would have gone. NAME prefixes error lines.

enter_desktop_session() {
  local name=$1 script=$2
  shift 2
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$script" "$@"
  fi
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "$name: dbus-run-session is missing (scripts/setup)" >&2; exit 2; }
    exec 3>&1 4>&2
    exec dbus-run-session -- bash -c 'exec 1>&3 2>&4 3>&- 4>&-; exec "$0" "$@"' "$script" "$@" >/dev/null 2>&1
  fi
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 || true
}
