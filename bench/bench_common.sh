# Shared set-up of the benchmark scripts; sourced by them after they set ROOT
# and BUILD.

# Builds the named benchmark targets in $BUILD (Release, without the GUI and
# the tests) and sets WORK to $BENCH_WORK_DIR or a new temporary folder
# removed on exit.
bench_setup() {
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVELTRANO_GUI=OFF -DVELTRANO_TESTS=OFF \
    -DVELTRANO_BENCH=ON >/dev/null
  cmake --build "$BUILD" -j2 --target "$@" >/dev/null

  WORK="${BENCH_WORK_DIR:-}"
  if [ -z "$WORK" ]; then
    WORK=$(mktemp -d)
    trap 'rm -rf "$WORK"' EXIT
  fi
}
