#!/usr/bin/env bash
# Builds Talvenor with the address and undefined-behaviour checks into build-sanitize/ (or
# $BUILD_DIR) and runs the whole test suite there; any finding fails the run.
# CC=clang CXX=clang++ bash scripts/sanitize.sh does the same with clang (build-sanitize-clang/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [[ "${CXX:-}" == *clang* ]]; then
  for p in clang libclang-rt-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"; }
  done
  BUILD_DIR=${BUILD_DIR:-build-sanitize-clang}
else
  BUILD_DIR=${BUILD_DIR:-build-sanitize}
fi
# The test programs are run at build time to list their tests, so the options hold for the
# build as well as for ctest.
# The X keyboard library hands strndup a buffer without its final zero, which the strndup
# interceptor reads past (a false finding inside the system's libraries, at every xcb start).
export ASAN_OPTIONS=${ASAN_OPTIONS:-intercept_strndup=0:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cmake -G Ninja -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVENOR_SANITIZE=ON >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 1200
