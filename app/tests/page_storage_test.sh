#!/usr/bin/env bash
# The docking test's storage steps against a page storage file that another
# process holds, as WebKit's storage process does for a moment after the
# program stops: forgetting a key waits for the lock instead of failing with
# "database is locked".
set -uo pipefail
command -v sqlite3 >/dev/null || { echo "page_storage_test.sh: sqlite3 is missing (scripts/setup installs it)"; exit 2; }

work=$(mktemp -d)
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/page_storage.sh"
export XDG_DATA_HOME=$work/data
folder=$XDG_DATA_HOME/dev.vantorr.desktop/webview/localstorage
mkdir -p "$folder"
file=$folder/vantorr_app_0.localstorage
sqlite3 "$file" "create table ItemTable (key text unique on conflict replace, value blob not null);
  insert into ItemTable values ('vantorr-window-initialized', cast(X'$(utf16_hex yes)' as blob)),
                               ('vantorr-window-mode', cast(X'$(utf16_hex right)' as blob));"

failures=0
check() {  # check <description> <command...>
  local description=$1
  shift
  if "$@"; then echo "ok - $description"; else echo "not ok - $description"; failures=$((failures + 1)); fi
}

check "the marker is read back" stored_is vantorr-window-initialized yes

# Another connection holds the write lock for two seconds.
{ echo "begin immediate; update ItemTable set value = value;"; sleep 2; echo "commit;"; } | sqlite3 "$file" &
holder=$!
is_locked() { ! sqlite3 "$file" "begin immediate; rollback;" 2>/dev/null; }
for _ in $(seq 50); do is_locked && break; sleep 0.1; done
check "another process holds the storage" is_locked

check "forgetting the marker waits for the lock and succeeds" forget vantorr-window-initialized
wait "$holder"
holder=
check "the marker is gone" test -z "$(stored vantorr-window-initialized)"
check "the other key is kept" stored_is vantorr-window-mode right

echo "$failures failed"
[ "$failures" -eq 0 ]
