#!/usr/bin/env bash
# Reads a GPX of one million track points and a KML of one LineString with
# one million vertices with our readers and with GPSBabel, in the same run,
# and reports time, peak memory per point and the speed ratio.
#
#   bench/readers/compare_gpsbabel.sh [POINTS] [RUNS]     (defaults 1000000 and 3)
#
# GPSBabel (Debian's package) is installed only for this comparison.
# Environment: BENCH_BUILD_DIR (default build-bench), BENCH_WORK_DIR (default
# a new temporary folder, removed afterwards).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
POINTS="${1:-1000000}"
RUNS="${2:-3}"
BUILD="${BENCH_BUILD_DIR:-$ROOT/build-bench}"

need=()
command -v gpsbabel >/dev/null || need+=(gpsbabel)
[ -x /usr/bin/time ] || need+=(time)
if [ "${#need[@]}" -gt 0 ]; then
  apt-get update -qq
  apt-get install -y --no-install-recommends "${need[@]}"
fi

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVELTRANO_GUI=OFF -DVELTRANO_TESTS=OFF \
  -DVELTRANO_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target bench_make_inputs bench_read_file >/dev/null

WORK="${BENCH_WORK_DIR:-}"
if [ -z "$WORK" ]; then
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
fi
"$BUILD/bin/bench_make_inputs" gpx "$WORK/track.gpx" "$POINTS"
"$BUILD/bin/bench_make_inputs" kml "$WORK/line.kml" "$POINTS"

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

report() {
  local name=$1 file=$2 babel_format=$3
  read -r ours_t ours_c ours_m < <(best_of "$BUILD/bin/bench_read_file" "$file")
  read -r babel_t babel_c babel_m < <(best_of gpsbabel -i "$babel_format" -f "$file")
  "$BUILD/bin/bench_read_file" "$file" | sed "s/^/  $name reader: /"
  awk -v n="$name" -v size="$(stat -c %s "$file")" -v p="$POINTS" \
      -v ot="$ours_t" -v oc="$ours_c" -v om="$ours_m" -v bt="$babel_t" -v bc="$babel_c" -v bm="$babel_m" 'BEGIN {
    printf "%s (%d points, %.1f MB)\n", n, p, size / 1e6
    printf "  veltrano: %6.2f s wall, %6.2f s CPU, peak RSS %7.1f MB = %5.0f bytes/point\n", ot, oc, om / 1024, om * 1024 / p
    printf "  gpsbabel: %6.2f s wall, %6.2f s CPU, peak RSS %7.1f MB = %5.0f bytes/point\n", bt, bc, bm / 1024, bm * 1024 / p
    printf "  speed: %.2f times GPSBabel by wall time, %.2f by CPU time (goal: at least 3)\n", bt / ot, bc / oc
    printf "  memory goal: under 300 bytes/point\n"
  }'
}

echo "best of $RUNS runs each; whole process measured by /usr/bin/time; load: $(cut -d' ' -f1-3 /proc/loadavg)"
report GPX "$WORK/track.gpx" gpx
report KML "$WORK/line.kml" kml
