#!/usr/bin/env bash
# Builds the Debian package in one go on Debian 12: sets up what the build
# needs, builds the program and its tools (no tests or benchmarks) in
# ./build-package (or $VELTRANO_PACKAGE_DIR) and runs cpack there. The
# .deb's path is printed last; install it with apt install ./veltrano_*.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD="${VELTRANO_PACKAGE_DIR:-build-package}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVELTRANO_TESTS=OFF -DVELTRANO_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
(cd "$BUILD" && cpack -G DEB >/dev/null)
ls "$PWD/$BUILD"/veltrano_*.deb
