# Sourced by the benchmark scripts: each figure that has a reference beside
# it is also written as one tab-separated line to $PIXORA_BENCH_TMP/results.tsv,
# from which tools/bench prints the one table of the whole run.
#
# bench_result AREA MEASURE PIXORA REFERENCE_TOOL REFERENCE UNIT GOAL
#   PIXORA and REFERENCE are figures in UNIT (n/a when not measured); GOAL is
#   the largest ratio PIXORA / REFERENCE that meets the goal, or "-".
bench_result() {
  local file=${PIXORA_BENCH_TMP:-/tmp}/results.tsv
  local field
  for field in "$@"; do
    case $field in *$'\t'*|*$'\n'*) echo "bench_result: a field holds a tab or line break: $field" >&2; return 1 ;; esac
  done
  [ $# -eq 7 ] || { echo "bench_result: 7 fields expected, got $#" >&2; return 1; }
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"$file"
}
