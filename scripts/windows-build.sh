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
# The presets windows-x86_64 and windows-i686 of CMakePresets.json read the static Qt and the
# source of the pmars that the Linux side runs (so that both give the same listing) from here.
REDCODE_WINDOWS_QT="$qt"
REDCODE_PMARS_SOURCE=$(fetch_debian_source pmars "$(dpkg-query -W -f='${source:Version}' pmars)" \
    "$cache/sources")
export REDCODE_WINDOWS_QT REDCODE_PMARS_SOURCE
# The Linux adapter, for the listings of Debian's pmars that the Windows tests compare with.
cmake --workflow --preset host-tools >/dev/null
cmake --workflow --preset windows-x86_64
# pmars.exe too, so that its checks are known to build for 32-bit Windows as well.
cmake --workflow --preset windows-i686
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
