#!/usr/bin/env bash
# Sets up, then builds Talvenor into build/ (or the folder given as $BUILD_DIR) with $JOBS
# parallel jobs (default: every core); arguments go to the build (e.g. --target Talvenor).
# The benchmarks are part of the build only with TALVENOR_BENCH=ON (scripts/bench.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -G Ninja -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVENOR_BENCH="${TALVENOR_BENCH:-OFF}" >/dev/null
JOBS=${JOBS:-$(nproc)}
cmake --build "$BUILD_DIR" -j"$JOBS" "$@"
