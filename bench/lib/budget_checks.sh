# Sourced by the benches that hold their figures against budgets.
#   field NAME LINE          the number after "NAME=" in a line of figures
#                            (whole words only: "max_ms" is not "player_max_ms")
#   check NAME VALUE BUDGET  notes a figure over its budget, or a missing one,
#                            on standard error, prefixed with $bench_name
# `over` ends up 1 when any check failed: end the script with `exit $over`.
over=0

field() { sed -n "s/.*[ ^]$1=\([0-9.]*\).*/\1/p" <<<" $2"; }

check() {
  if [ -z "$2" ]; then
    echo "$bench_name: no $1 figure was measured" >&2
    over=1
  elif awk -v value="$2" -v budget="$3" 'BEGIN { exit !(value > budget) }'; then
    echo "$bench_name: $1 $2 is over its budget of $3" >&2
    over=1
  fi
}
