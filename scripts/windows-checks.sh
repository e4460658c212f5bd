#!/usr/bin/env bash
# Cross-builds the Qt-free parts for Windows with MinGW-w64 and runs their tests under Wine:
# the 64-bit build is built and tested, the 32-bit build only built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows

for arch in x86_64 i686; do
    cmake -S . -B "build-windows-$arch" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake -DREDCODE_MINGW_ARCH="$arch" \
        -DCMAKE_BUILD_TYPE=Release -DREDCODE_GUI=OFF -DREDCODE_BENCHMARKS=OFF -DREDCODE_WERROR=ON
    cmake --build "build-windows-$arch"
done

# One prefix per run, made once, and one wineserver kept alive across all the tests.
export WINEPREFIX="$PWD/build-windows-x86_64/wine-prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver --persistent
trap 'wineserver --kill' EXIT
# Wine's own services start now, away from CTest: a test that started them would leave them
# holding its output pipe, and CTest would wait for that pipe forever.
wineboot --init </dev/null >/dev/null 2>&1
ctest --test-dir build-windows-x86_64 --output-on-failure
