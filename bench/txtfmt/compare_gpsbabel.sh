#!/usr/bin/env bash
# Reads an NMEA log of one million GPRMC+GPGGA pairs (about 143 MB, made
# here) with our reader into the geo-document and item tree, and with
# GPSBabel (parsing only: gpsbabel -i nmea -f FILE), in the same run;
# reports wall time, peak RSS per fix and the speed ratio. GPSBabel runs
# twice: with the machine's time-zone setting and with TZ=UTC.
#
#   bench/txtfmt/compare_gpsbabel.sh [FIXES] [RUNS]     (defaults 1000000 and 3)
#
# GPSBabel (Debian's package) is installed only for this comparison.
# Environment: BENCH_BUILD_DIR (default build-txtfmt-bench), BENCH_WORK_DIR
# (default a new temporary folder, removed afterwards).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
FIXES="${1:-1000000}"
RUNS="${2:-3}"
BUILD="${BENCH_BUILD_DIR:-$ROOT/build-txtfmt-bench}"

source "$ROOT/bench/gpsbabel_common.sh"
gpsbabel_bench_setup bench_txtfmt_make_nmea bench_txtfmt_read

FILE="$WORK/log.nmea"
[ -s "$FILE" ] || "$BUILD/bin/bench_txtfmt_make_nmea" "$FILE" "$FIXES"

read -r ours_t ours_c ours_m < <(best_of "$BUILD/bin/bench_txtfmt_read" "$FILE")
read -r babel_t babel_c babel_m < <(best_of gpsbabel -i nmea -f "$FILE")
read -r utc_t utc_c utc_m < <(best_of env TZ=UTC gpsbabel -i nmea -f "$FILE")
echo "  reader: $("$BUILD/bin/bench_txtfmt_read" "$FILE")"
awk -v size="$(stat -c %s "$FILE")" -v n="$FIXES" -v runs="$RUNS" -v tz="${TZ:-unset}" \
    -v ot="$ours_t" -v oc="$ours_c" -v om="$ours_m" -v bt="$babel_t" -v bc="$babel_c" -v bm="$babel_m" \
    -v ut="$utc_t" -v uc="$utc_c" -v um="$utc_m" 'BEGIN {
  printf "NMEA log: %d GPRMC+GPGGA pairs, %.1f MB; best of %d runs (wall time of the process, its CPU time)\n", n, size / 1e6, runs
  printf "  veltrano:              %6.2f s wall, %6.2f s CPU, peak RSS %6.1f MB = %4.0f bytes/fix\n", ot, oc, om / 1024, om * 1024 / n
  printf "  gpsbabel (TZ %-5s):   %6.2f s wall, %6.2f s CPU, peak RSS %6.1f MB = %4.0f bytes/fix\n", tz, bt, bc, bm / 1024, bm * 1024 / n
  printf "  gpsbabel (TZ=UTC):     %6.2f s wall, %6.2f s CPU, peak RSS %6.1f MB = %4.0f bytes/fix\n", ut, uc, um / 1024, um * 1024 / n
  printf "  speed ratio, wall: %.1fx (TZ %s), %.1fx (TZ=UTC); CPU: %.1fx, %.1fx\n", bt / ot, tz, ut / ot, bc / oc, uc / oc
}'
