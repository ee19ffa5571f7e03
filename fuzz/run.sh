#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan and runs
# each for the given number of seconds, seeded from the test fixtures.
#
#   fuzz/run.sh SECONDS [TARGET ...]     (default: every target in fuzz/CMakeLists.txt)
#
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS build jobs (2).
# Findings are written to $FUZZ_BUILD_DIR/artifacts/<target>/; the script
# exits non-zero when a target found one.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_PER_TARGET="${1:?usage: fuzz/run.sh SECONDS [TARGET ...]}"
shift
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
JOBS="${FUZZ_JOBS:-2}"

if ! command -v clang++-14 >/dev/null || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  apt-get update -qq
  apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev
fi

# Library assertions too: an out-of-range index or an empty optional read
# aborts instead of passing unseen.
SAN="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
  -DVELTRANO_GUI=OFF -DVELTRANO_TESTS=OFF -DVELTRANO_BENCH=OFF -DVELTRANO_FUZZ=ON >/dev/null

LIST="$BUILD/fuzz_targets.txt"
if [ "$#" -eq 0 ]; then
  set -- $(cut -d' ' -f1 "$LIST")
fi
cmake --build "$BUILD" -j"$JOBS" --target "$@"

status=0
summary=()
for target in "$@"; do
  seeds=$(awk -v t="$target" '$1 == t { $1 = ""; print }' "$LIST")
  corpus="$BUILD/corpus/$target"
  artifacts="$BUILD/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  log="$BUILD/$target.log"
  seed_files=$(find $seeds -type f 2>/dev/null | wc -l)
  echo "== $target: ${SECONDS_PER_TARGET}s, $seed_files seed files from:$seeds"
  # New inputs go to the first folder (the working corpus); the seed folders
  # are only read.
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$BUILD/bin/$target" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 \
      -timeout=25 -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$corpus" $seeds >"$log" 2>&1; then
    status=1
    echo "   FINDING: see $log and $artifacts/"
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  summary+=("$target: ${SECONDS_PER_TARGET}s, $runs executions, $seed_files seeds, $cov, corpus $(ls "$corpus" | wc -l) files")
done
printf '%s\n' "${summary[@]}"
exit $status
