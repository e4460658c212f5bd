#!/usr/bin/env bash
# Installs what building, running and testing the editor need on Debian 12; safe to run again.
# With "windows" it installs what the Windows checks need instead (MinGW-w64, 64-bit Wine, the
# host Qt whose tools build Qt for Windows, and an X server with the tools that drive it),
# with "fuzz" what the fuzzers need (clang and its runtime libraries), with "package" what
# making and checking the Debian package needs, and with "benchmarks" the usual set plus the
# peer editor control the benchmarks compare against (QScintilla).
set -euo pipefail

if [ "${1:-}" = fuzz ]; then
    packages=(cmake ninja-build clang libclang-rt-14-dev)
elif [ "${1:-}" = package ]; then
    packages=(
        build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev pmars
        dpkg-dev file lintian appstream xvfb x11-utils x11-xserver-utils xdotool xclip
    )
elif [ "${1:-}" = windows ]; then
    # wine32 is left out on purpose: 32-bit programs cannot run here, and with it installed the
    # wine command itself fails.
    packages=(
        cmake ninja-build googletest
        g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
        wine wine64 fonts-wine
        dpkg-dev patch qt6-base-dev libgl-dev pmars
        xvfb x11-utils x11-xserver-utils xdotool xclip imagemagick icoutils wixl msitools
    )
else
    # The window talks to the X server through xcb; its placement test runs the program on an
    # X server of its own (Xvfb) under a window manager (openbox), and its accessibility test
    # reads it through a session bus and the accessibility bus with Debian's pyatspi.
    packages=(
        build-essential cmake ninja-build pkg-config
        qt6-base-dev libgl-dev libxcb1-dev
        googletest libgtest-dev libgmock-dev libbenchmark-dev
        pmars fonts-liberation
        xvfb openbox x11-utils xdotool xclip
        dbus-daemon at-spi2-core python3-pyatspi
        clang-format-15
    )
    if [ "${1:-}" = benchmarks ]; then
        packages+=(libqscintilla2-qt6-dev)
    fi
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}" </dev/null
