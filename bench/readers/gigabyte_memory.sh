#!/usr/bin/env bash
# Peak memory of whole reads of files of about 1 GiB by the dump tool: a GPX
# track (declared UTF-8 and ISO-8859-1), a KML LineString, a KML of point
# placemarks, and an NMEA log with CR LF and with LF line ends. Each file is
# made in the work folder, read once under /usr/bin/time -v (the dump's
# output is only counted: its point items and its result) and deleted before
# the next is made.
#
#   bench/readers/gigabyte_memory.sh [DUMP] [MEGABYTES]
#       (defaults build/bin/veltrano-dump and 1024)
#
# Environment: BENCH_BUILD_DIR (the generators' build, default build-bench),
# BENCH_WORK_DIR (default a new temporary folder, removed afterwards),
# KINDS (default "gpx gpx-latin1 kml kml-placemarks nmea-crlf nmea-lf").
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
DUMP="$(realpath "${1:-build/bin/veltrano-dump}")"
MEGABYTES="${2:-1024}"
BUILD="${BENCH_BUILD_DIR:-$ROOT/build-bench}"
KINDS="${KINDS:-gpx gpx-latin1 kml kml-placemarks nmea-crlf nmea-lf}"

source "$ROOT/bench/bench_common.sh"
bench_setup bench_make_inputs bench_txtfmt_make_nmea

# make KIND FILE N
make_input() {
  case $1 in
    nmea-crlf) "$BUILD/bin/bench_txtfmt_make_nmea" "$2" "$3" ;;
    nmea-lf) "$BUILD/bin/bench_txtfmt_make_nmea" "$2" "$3" lf ;;
    *) "$BUILD/bin/bench_make_inputs" "$1" "$2" "$3" ;;
  esac
}

echo "dump: $DUMP; load: $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in $KINDS; do
  case $kind in
    nmea*) file="$WORK/input.nmea" ;;
    *) file="$WORK/input.${kind%%-*}" ;;
  esac
  # The point count that makes the size, from a sample.
  make_input "$kind" "$file" 100000
  n=$(awk -v s="$(stat -c %s "$file")" -v m="$MEGABYTES" 'BEGIN { printf "%d", m * 1048576 / s * 100000 }')
  make_input "$kind" "$file" "$n"
  size=$(stat -c %s "$file")
  # Every item object of the JSON starts with "{": one line each.
  read -r result points < <(/usr/bin/time -v -o "$WORK/time.txt" "$DUMP" "$file" | tr '{' '\n' |
    awk '/"kind":0,/ { n++ } NR <= 3 && match($0, /"result":-?[0-9]+/) { r = substr($0, RSTART + 9, RLENGTH - 9) }
         END { print r, n + 0 }')
  awk -F': ' -v k="$kind" -v s="$size" -v n="$n" -v r="$result" -v p="$points" '
    /Maximum resident set size/ { m = $2 } /Elapsed \(wall clock\)/ { w = $2 }
    /User time/ { u = $2 } /System time/ { st = $2 }
    END {
      printf "%-15s %7.1f MiB, %9d made, result %s, %9d points read, peak RSS %7.1f MiB = %5.0f bytes/point (%.1f s CPU, %s wall)\n",
        k, s / 1048576, n, r, p, m / 1024, (p > 0 ? m * 1024 / p : 0), u + st, w
    }' "$WORK/time.txt"
  rm -f "$file"
done
