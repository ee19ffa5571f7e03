#!/usr/bin/env bash
# Sets up, builds and runs every test under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD="${VELTRANO_BUILD_DIR:-build}"
xvfb-run -a -s '-screen 0 1280x1024x24' ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)"
