#!/usr/bin/env bash
# Configures and builds the project into build/ (warnings are errors when CI is set).
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
if [ -n "${CI:-}" ] && [ "${CI}" != "false" ]; then
    werror=ON
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DREDCODE_WERROR="$werror"
cmake --build build
