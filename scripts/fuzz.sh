#!/usr/bin/env bash
# Builds the whole program with clang, libFuzzer's coverage and the address and
# undefined-behaviour checks, then runs every fuzz target (today the report file loader
# and the cell script evaluator) for the given seconds each (default 300).
# Not part of the tests: CI runs the quick regression test of tests/platform instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The fuzzer comes with clang's runtime; neither is needed to build or test the program.
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"; }
done
SECONDS_EACH=${1:-300}
BUILD_DIR=${BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -G Ninja -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVENOR_FUZZ=ON >/dev/null
# The whole program builds with clang and the checks, so every target is built, then every
# fuzz target (fuzz/fuzz_*.cpp) runs from its seeds.
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
for source in fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  corpus="$BUILD_DIR/corpus/$target"
  mkdir -p "$corpus"
  seeds=tests/platform/fuzz_seeds/${target#fuzz_}
  QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/$target" "$corpus" "$seeds" -max_total_time="$SECONDS_EACH" \
    -max_len=65536 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
done
