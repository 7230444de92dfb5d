#!/usr/bin/env bash
# Sets up, builds and starts Talvenor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec "${BUILD_DIR:-build}/bin/Talvenor" "$@"
