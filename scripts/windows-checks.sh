#!/usr/bin/env bash
# Builds the Windows program and proves it under Wine: a static Qt from Debian's source (built
# once, cached), the whole tree for 64-bit Windows with pmars.exe from Debian's pmars source,
# every test under Wine on an X server of its own, and the zip for Windows users. The 32-bit
# build of the Qt-free parts is built only: 32-bit programs cannot run here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows
source scripts/debian-source.sh

qt=$(scripts/windows-qt.sh)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/redcode"
pmars=$(fetch_debian_source pmars "$(apt-cache showsrc pmars | sed -n 's/^Version: //p' | head -1)" \
    "$cache/sources")

cmake -S . -B build-windows-x86_64 -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake -DREDCODE_MINGW_ARCH=x86_64 \
    -DCMAKE_BUILD_TYPE=Release -DREDCODE_WERROR=ON \
    -DCMAKE_PREFIX_PATH="$qt" -DREDCODE_PMARS_SOURCE="$pmars"
cmake --build build-windows-x86_64
cmake -S . -B build-windows-i686 -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake -DREDCODE_MINGW_ARCH=i686 \
    -DCMAKE_BUILD_TYPE=Release -DREDCODE_GUI=OFF -DREDCODE_BENCHMARKS=OFF -DREDCODE_WERROR=ON
cmake --build build-windows-i686

# Every test runs under one Wine prefix, on an X server of the script's own.
source scripts/wine-session.sh
start_wine_session "$PWD/build-windows-x86_64/wine-prefix"
ctest --test-dir build-windows-x86_64 --output-on-failure
