#!/usr/bin/env bash
# Sets up, builds the program with what it needs (the databases, the solver's model files
# the feature text and its fonts, not the tests or benchmarks) and starts Talvenor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target Talvenor talvenor_databases talvenor_models talvenor_fonts talvenor_help
exec "${BUILD_DIR:-build}/bin/Talvenor" "$@"
