#!/usr/bin/env bash
# Configures and builds Veltrano in ./build (or $VELTRANO_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${VELTRANO_BUILD_DIR:-build}"
launcher=()
# A compiler cache, where one is installed, makes rebuilds of other clones
# of the tree cheap: paths are taken relative to the tree.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j"$(nproc)" "$@"
