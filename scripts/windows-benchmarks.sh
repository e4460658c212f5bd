#!/usr/bin/env bash
# Builds the Windows program and prints, under Wine, the table rows of its start-up against a
# bare Qt window and of Compile against cmd /c of the same lines by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/windows-build.sh >/dev/null

source scripts/wine-session.sh
start_wine_session "$PWD/build-windows-x86_64/wine-prefix"
echo "| Measure | Ours | Peers | Ratio to the best peer | Target | Met |"
echo "|---|---|---|---|---|---|"
cd build-windows-x86_64/bin
# The 150 ms limit is the Linux target; under Wine the ratio is what counts.
wine bench_window_startup.exe 0 2>/dev/null
wine bench_compiler.exe 100 "$(winepath -w /usr/share/doc/pmars/examples/validate.red)" 2>/dev/null
