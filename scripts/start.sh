#!/usr/bin/env bash
# Sets up, builds and starts Veltrano.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh --target veltrano
BIN="${VELTRANO_BUILD_DIR:-build}/bin/veltrano"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Veltrano is built, but there is no display to show its window on."
  echo "Start it under a virtual X server instead:"
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $BIN"
  exit 1
fi
exec "$BIN"
