#!/usr/bin/env bash
# Peak memory of reads of unusual files: GPX files with a DOCTYPE, with a
# DOCTYPE holding an internal subset, a declared ISO-8859-1 encoding or text
# after </gpx>, and a KML, each of N track points (all streamed), read with the default budget and with a budget given in
# VELTRANO_READ_BUDGET (files held whole are refused with "File too large"
# when that would pass it). Measured by /usr/bin/time -v.
#
#   bench/readers/hostile_memory.sh [POINTS] [BUDGET]     (defaults 1000000 and 256M)
#
# Environment: BENCH_BUILD_DIR (default build-bench), BENCH_WORK_DIR (default
# a new temporary folder, removed afterwards). Large files go there.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
POINTS="${1:-1000000}"
BUDGET="${2:-256M}"
BUILD="${BENCH_BUILD_DIR:-$ROOT/build-bench}"

source "$ROOT/bench/bench_common.sh"
bench_setup bench_make_inputs bench_read_file

# Peak RSS (KiB) of one read with the given budget ("default": none set).
peak_kib() {
  local budget=$1 file=$2
  local setting=(-u VELTRANO_READ_BUDGET)
  [ "$budget" = default ] || setting=("VELTRANO_READ_BUDGET=$budget")
  env "${setting[@]}" /usr/bin/time -v "$BUILD/bin/bench_read_file" "$file" 2>"$WORK/time.txt" >"$WORK/out.txt" || true
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$WORK/time.txt"
}

for kind in gpx gpx-doctype gpx-subset gpx-latin1 gpx-trailing kml; do
  file="$WORK/input.${kind%%-*}"
  "$BUILD/bin/bench_make_inputs" "$kind" "$file" "$POINTS"
  size=$(stat -c %s "$file")
  for budget in default "$BUDGET"; do
    m=$(peak_kib "$budget" "$file")
    result=$(awk '{ print $2 }' "$WORK/out.txt")
    awk -v k="$kind" -v b="$budget" -v s="$size" -v p="$POINTS" -v m="$m" -v r="$result" 'BEGIN {
      printf "%-13s %6.1f MB, budget %-7s: result %3s, peak RSS %7.1f MB = %5.0f bytes/point\n", k, s / 1e6, b, r, m / 1024, m * 1024 / p
    }'
  done
  rm -f "$file"
done
