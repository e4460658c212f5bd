#!/usr/bin/env bash
# Builds the Windows program (scripts/windows-build.sh) and proves it under Wine: every test of
# the 64-bit build, the window's included, on an X server of its own, the zip for Windows users
# made and used end to end, and the installer installed, used, upgraded and removed. The
# 32-bit build is built only: 32-bit programs cannot run here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/windows-build.sh

source scripts/wine-session.sh
start_wine_session "$PWD/build-windows-x86_64/wine-prefix"
ctest --preset windows-x86_64
echo "The downloads for Windows users:"
ls "$PWD"/build-windows-x86_64/package/*.msi "$PWD"/build-windows-x86_64/package/*.zip
