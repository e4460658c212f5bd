#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows from Debian's own qt6-base source, once, into a cache
# outside the checkout, and prints its folder; a second run with the same recipe reuses it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-source.sh

version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
toolchain="$PWD/cmake/toolchain-mingw-w64.cmake"

# The recipe: what the program needs (Core, Gui, Widgets, Test, the windows platform plugin)
# and nothing else. tabletevent is off because Debian's source drops the wintab header, and
# dynamicgl with opengl because the windows plugin does not compile with them in 6.4.
recipe=(
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    # Widgets the program never shows.
    -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF
    -DFEATURE_wizard=OFF -DFEATURE_undoview=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF
    -DFEATURE_columnview=OFF -DFEATURE_datawidgetmapper=OFF -DFEATURE_keysequenceedit=OFF
    -DFEATURE_fontcombobox=OFF -DFEATURE_fontdialog=OFF -DFEATURE_colordialog=OFF
    -DFEATURE_tablewidget=OFF -DFEATURE_splashscreen=OFF -DFEATURE_commandlinkbutton=OFF
    -DFEATURE_toolbox=OFF
)
key=$( (printf '%s\n' "$version" "${recipe[@]}"; cat "$toolchain") | sha256sum | cut -c1-12)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/redcode"
prefix="$cache/qt-$version-mingw-x86_64-$key"

# The mark is written last, so an interrupted build is never taken for a cached one.
if [ ! -f "$prefix/.complete" ]; then
    source_dir=$(fetch_debian_source qt6-base "$version" "$cache/sources")
    build_dir="$cache/build-qt-$key"
    rm -rf "$build_dir" "$prefix"
    started=$SECONDS
    echo "Building Qt $version for Windows into $prefix (about 20 minutes on 2 cores)" >&2
    cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DREDCODE_MINGW_ARCH=x86_64 -DCMAKE_INSTALL_PREFIX="$prefix" "${recipe[@]}" \
        >"$cache/qt-configure-$key.log" 2>&1 || {
        tail -40 "$cache/qt-configure-$key.log" >&2
        exit 1
    }
    cmake --build "$build_dir" >"$cache/qt-build-$key.log" 2>&1 || {
        tail -40 "$cache/qt-build-$key.log" >&2
        exit 1
    }
    cmake --install "$build_dir" >/dev/null
    # Its licences travel with every program linked with it.
    cp -r "$source_dir/LICENSES" "$prefix/"
    rm -rf "$build_dir"
    touch "$prefix/.complete"
    echo "Qt built in $((SECONDS - started)) s" >&2
fi
echo "$prefix"
