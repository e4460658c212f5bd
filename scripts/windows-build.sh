#!/usr/bin/env bash
# Builds the Windows program: a static Qt from Debian's source (built once, cached), then the
# whole tree for 64-bit Windows into build-windows-x86_64/, with pmars.exe from Debian's pmars
# source, and the Qt-free parts with pmars.exe for 32-bit Windows into build-windows-i686/.
# Warnings are errors when CI is set, as in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows
source scripts/debian-source.sh

qt=$(scripts/windows-qt.sh)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/redcode"
# The source of the pmars that the Linux side runs, so that both give the same listing.
pmars=$(fetch_debian_source pmars "$(dpkg-query -W -f='${source:Version}' pmars)" \
    "$cache/sources")

# build_for ARCH [CMAKE OPTION...]: configures and builds build-windows-ARCH.
build_for() {
    local arch=$1
    shift
    cmake -S . -B "build-windows-$arch" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake -DREDCODE_MINGW_ARCH="$arch" \
        -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "build-windows-$arch"
}
build_for x86_64 -DCMAKE_PREFIX_PATH="$qt" -DREDCODE_PMARS_SOURCE="$pmars"
# pmars.exe too, so that its checks are known to build for 32-bit Windows as well.
build_for i686 -DREDCODE_GUI=OFF -DREDCODE_BENCHMARKS=OFF -DREDCODE_PMARS_SOURCE="$pmars"
# The download for Windows users: build-windows-x86_64/package/TarnwicksRedcodeEditor-*-win64.zip
cmake --build build-windows-x86_64 --target package >/dev/null
