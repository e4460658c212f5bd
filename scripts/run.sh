#!/usr/bin/env bash
# Installs what is missing, builds what the window needs, and starts the editor with pmarsw95 on
# its search path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# Only the program and what a compile runs; the tests and benchmarks are test.sh's to build.
if [ ! -x build/bin/TarnwicksRedcodeEditor ]; then
    echo "First build of the editor: about 2 minutes on a 2-core machine."
fi
scripts/build.sh TarnwicksRedcodeEditor redcode-cmd redcode-compile pmarsw95

# The compile script finds pmarsw95 by its bare name on PATH; Debian keeps pmars in /usr/games.
export PATH="$PWD/build/tools:$PATH:/usr/games"

# Needs a display; on a virtual one: xvfb-run -a -s '-screen 0 1600x1200x24' scripts/run.sh
exec build/bin/TarnwicksRedcodeEditor
