#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor with pmarsw95 on its search path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

# The compile script finds pmarsw95 by its bare name on PATH; Debian keeps pmars in /usr/games.
export PATH="$PWD/tools:$PATH:/usr/games"

# Needs a display; on a virtual one: xvfb-run -s '-screen 0 1600x1200x24' scripts/run.sh
exec build/bin/TarnwicksRedcodeEditor
