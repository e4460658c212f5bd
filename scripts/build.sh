#!/usr/bin/env bash
# Configures and builds the project into build/ (the "default" preset of CMakePresets.json):
# everything, or only the targets named as arguments (warnings are errors when CI is set: the
# build turns that on by itself).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
if [ $# -gt 0 ]; then
    cmake --build --preset default --target "$@"
else
    cmake --build --preset default
fi
