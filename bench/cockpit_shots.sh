#!/usr/bin/env bash
# Screenshots for a person to look at: the start screen, and cockpit views
# over La Paz, Aosta, the Oslofjord, Paris and two higher ones, each with the
# spread of the grey levels of its lower half, and the main window moved to
# Paris (10 km up, looking at the city) with its place names and the
# position panel. Runs under Xvfb. With QT_SCALE_FACTOR set (2 for a 2x
# desktop) every picture is taken at that scale: windows, text and labels
# grow with it.
# Usage: bench/cockpit_shots.sh OUT_FOLDER [WIDTHxHEIGHT [SCALE]]
#   (default 640x480; SCALE, 0 to 1, draws the terrain and the sky at that
#   share of the size and scales them up, as dynamic resolution does)
# The programs are built in $VELTRANO_BUILD_DIR (default build).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VELTRANO_BUILD_DIR:-build}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
if [ $# -lt 1 ] || [ $# -gt 3 ]; then
  echo "usage: bench/cockpit_shots.sh OUT_FOLDER [WIDTHxHEIGHT [SCALE]]" >&2
  exit 2
fi
OUT="$1"
SIZE="${2:-640x480}"
SCALE="${3:-1}"
mkdir -p "$OUT"
(cd "$ROOT" && VELTRANO_BUILD_DIR="$BUILD" bash scripts/build.sh --target bench_terrain_shots bench_start_screen bench_cockpit_window >/dev/null)
screen=(-s "-screen 0 2048x1200x24 -noreset")
xvfb-run -a "${screen[@]}" "$BUILD/bin/bench_start_screen" "$OUT/start_screen.png"
xvfb-run -a "${screen[@]}" "$BUILD/bin/bench_terrain_shots" "$OUT" "$SIZE" "$SCALE"
xvfb-run -a "${screen[@]}" "$BUILD/bin/bench_cockpit_window" "$OUT/paris_window.png" 48.8566 2.3522 "$SIZE"
