# Sourced by the desktop benches: the process tree of a started program and
# the CPU it has used, from /proc.
#   process_tree          the process $pid and every descendant
#   cpu_ticks PID...      user + system clock ticks of the given processes

process_tree() {
  local queue=("$pid") all=()
  while ((${#queue[@]})); do
    local next=${queue[0]}
    queue=("${queue[@]:1}")
    all+=("$next")
    for child in $(pgrep -P "$next" || true); do queue+=("$child"); done
  done
  echo "${all[@]}"
}

cpu_ticks() {
  local total=0
  for process in "$@"; do
    [ -r "/proc/$process/stat" ] || continue
    total=$((total + $(sed 's/^.*) //' "/proc/$process/stat" | awk '{print $12 + $13}')))
  done
  echo "$total"
}
