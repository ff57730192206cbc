# Sourced by the desktop program's shell tests: TAP-style checks and bounded
# waits. Expects $work (the test's scratch folder, whose "stderr" file holds
# the program's standard error) and counts failures in $failures.

failures=0

check() {  # check <description> <command...>
  local description=$1
  shift
  if "$@"; then
    echo "ok - $description"
  else
    echo "not ok - $description"
    failures=$((failures + 1))
    [ -s "$work/stderr" ] && sed 's/^/    program: /' "$work/stderr"
  fi
}

wait_until() {  # wait_until <seconds> <command...>
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}
