#!/usr/bin/env bash
# Builds the Windows program: a static Qt from Debian's source (built once, cached), then the
# whole tree for 64-bit Windows into build-windows-x86_64/, with pmars.exe from Debian's pmars
# source, its zip and its installer, and the Qt-free parts with pmars.exe for 32-bit Windows
# into build-windows-i686/. Warnings are errors when CI is set, as in every build.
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
# The downloads for Windows users, in build-windows-x86_64/package/: the zip
# (TarnwicksRedcodeEditor-<version>-win64.zip), and the installer made from it (.msi).
cmake --build build-windows-x86_64 --target package >/dev/null
zip=$(ls build-windows-x86_64/package/TarnwicksRedcodeEditor-*-win64.zip)
version=${zip##*/TarnwicksRedcodeEditor-}
version=${version%-win64.zip}
python3 scripts/windows-msi.py "$zip" app/icon/TarnwicksRedcodeEditor.ico "$version" \
    "${zip%.zip}.msi" >/dev/null
# What the LGPL asks of a program that links Qt statically: the source to relink it with a
# changed Qt (TarnwicksRedcodeEditor-<version>-source.zip).
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_upstream=${qt_version#*:}
qt_upstream=${qt_upstream%-*}
scripts/windows-source-zip.sh "build-windows-x86_64/package/TarnwicksRedcodeEditor-$version-source.zip" \
    "$cache/sources/qt6-base_${qt_version#*:}.dsc" \
    "$cache/sources/qt6-base_${qt_version#*:}.debian.tar.xz" \
    "$cache/sources/qt6-base_$qt_upstream.orig.tar.xz"
