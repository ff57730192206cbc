# The page's localStorage as WebKit keeps it: an SQLite file for the page's
# origin (vantorr://app) under the web view's data directory, values as
# UTF-16 text. Sourced by docking_test.sh; needs sqlite3, iconv and od, and
# $XDG_DATA_HOME set to the program's data home.

# WebKit's storage process can still hold the file for a moment after the
# program has stopped (longer on a loaded machine); a change made then waits
# for it, for at most this long, instead of failing with "database is locked".
STORAGE_LOCK_WAIT_MS=20000

storage_file() { find "$XDG_DATA_HOME/dev.vantorr.desktop/webview" -name 'vantorr_app_0.localstorage' 2>/dev/null | head -n 1; }
utf16_hex() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }
stored() {  # stored <key>
  local file
  file=$(storage_file)
  # Polled by its callers: a read the storage process blocks is tried again.
  [ -n "$file" ] && sqlite3 "file:$file?mode=ro" "select hex(value) from ItemTable where key = '$1'" 2>/dev/null
}
stored_is() { [ "$(stored "$1")" = "$(utf16_hex "$2")" ]; }
forget() {  # forget <key>
  local file
  file=$(storage_file)
  [ -n "$file" ] || { echo "page_storage.sh: no page storage under $XDG_DATA_HOME" >&2; return 1; }
  sqlite3 -cmd ".timeout $STORAGE_LOCK_WAIT_MS" "$file" "delete from ItemTable where key = '$1'"
}
