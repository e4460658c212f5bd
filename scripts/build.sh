#!/usr/bin/env bash
# Configures and builds the project into build/: everything, or only the targets named as
# arguments (warnings are errors when CI is set: the build turns that on by itself).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
if [ $# -gt 0 ]; then
    cmake --build build --target "$@"
else
    cmake --build build
fi
