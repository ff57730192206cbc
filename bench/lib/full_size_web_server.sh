# Sourced by the browser-mode benches: writes the full-size save into a
# scratch folder and starts vantorr-web on it, on a free loopback port.
#   start_full_size_web_server NAME BUILD_DIRECTORY [EXTRA_BINARY...]
# NAME prefixes error lines. Sets: server, work (the scratch folder), pid
# (vantorr-web's process id) and address (its printed sign-in address).
# Exit leaves nothing behind: the server is killed and the folder removed.
# stop_web_server asks vantorr-web to save and stop.

start_full_size_web_server() {
  local name=$1 build=$2
  shift 2
  server=$build/server/vantorr-web
  local seed=$build/bench/write_full_size_save
  local binary
  for binary in "$server" "$seed" "$@"; do
    [ -x "$binary" ] || { echo "$name: $binary is missing; build first (scripts/build)" >&2; exit 2; }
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
    [ -n "$address" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "$name: vantorr-web ended: $(cat "$work/stderr")" >&2; exit 1; }
    sleep 0.1
  done
  echo "$name: vantorr-web printed no address" >&2
  exit 1
}

stop_web_server() {
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
}
