#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks (not part of the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
TALVENOR_BENCH=ON bash scripts/build.sh
for b in "${BUILD_DIR:-build}"/bin/bench_*; do "$b"; done
