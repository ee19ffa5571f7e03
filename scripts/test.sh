#!/usr/bin/env bash
# Sets up, builds and runs every test under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_format.sh
bash scripts/build.sh
BUILD="${VELTRANO_BUILD_DIR:-build}"
# -noreset: Xvfb otherwise resets whenever its last client leaves, and a test
# that connects during the reset fails to find a display.
xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)"
