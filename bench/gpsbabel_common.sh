# Shared steps of the comparisons with GPSBabel; sourced by the
# compare_gpsbabel.sh scripts, which set ROOT, BUILD and RUNS first.
source "$ROOT/bench/bench_common.sh"

# Installs GPSBabel and GNU time when missing (only for the comparison),
# builds the named benchmark targets in $BUILD without the GUI, and sets WORK
# to $BENCH_WORK_DIR or a new temporary folder removed on exit.
gpsbabel_bench_setup() {
  local need=()
  command -v gpsbabel >/dev/null || need+=(gpsbabel)
  [ -x /usr/bin/time ] || need+=(time)
  if [ "${#need[@]}" -gt 0 ]; then
    apt-get update -qq
    apt-get install -y --no-install-recommends "${need[@]}"
  fi

  bench_setup "$@"
}

# Best wall time (s), with the CPU time (user + system, s) and peak RSS (KiB)
# of that run, over $RUNS runs of a command. On a shared machine the CPU time
# is the steadier figure.
best_of() {
  local best_t="" best_c="" best_m=""
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -f '%e %U %S %M' -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/err.txt" ||
      { echo "failed: $*" >&2; cat "$WORK/err.txt" >&2; exit 1; }
    read -r t u s m <"$WORK/time.txt"
    if [ -z "$best_t" ] || awk -v a="$t" -v b="$best_t" 'BEGIN { exit !(a < b) }'; then
      best_t=$t best_c=$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }') best_m=$m
    fi
  done
  echo "$best_t $best_c $best_m"
}
