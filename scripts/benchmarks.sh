#!/usr/bin/env bash
# Installs what the benchmarks need (with the peer editor control), builds, and prints one table
# of medians: the editor pane against its peers, start-up, and Compile against a shell.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh benchmarks
scripts/build.sh >/dev/null
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Qt asks for a runtime folder of the user's; a private one keeps its warning out of the table.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

echo "| Measure | Ours | Peers | Ratio to the best peer | Target | Met |"
echo "|---|---|---|---|---|---|"
build/bin/bench_editor_peers
build/bin/bench_window_startup
build/bin/bench_compiler
# The bridge needs an X server and buses of its own, not the offscreen platform.
bench/window/accessible_typing.sh build/bin/bench_accessible_typing
