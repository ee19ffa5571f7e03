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

source "$ROOT/bench/gpsbabel_common.sh"
gpsbabel_bench_setup bench_make_inputs bench_read_file

"$BUILD/bin/bench_make_inputs" gpx "$WORK/track.gpx" "$POINTS"
"$BUILD/bin/bench_make_inputs" kml "$WORK/line.kml" "$POINTS"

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
