#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export CTEST_PARALLEL_LEVEL="$(nproc)"
cmake --workflow --preset default
