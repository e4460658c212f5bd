#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor with pmarsw95 on its search path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

# The compile script finds pmarsw95 by its bare name on PATH; Debian keeps pmars in /usr/games.
export PATH="$PWD/tools:$PATH:/usr/games"

echo "The editor window is not built yet: compiling a sample warrior through the compiler driver."
exec build/bin/redcode-compile "${1:-/usr/share/doc/pmars/examples/validate.red}"
