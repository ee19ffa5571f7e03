#!/usr/bin/env bash
# Configures and builds Veltrano in ./build (or $VELTRANO_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${VELTRANO_BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" "$@"
