#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# and runs the whole test suite offscreen; any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The "sanitize" preset of CMakePresets.json. AddressSanitizer's reports (leaks included) go to
# files in build-sanitize/sanitizer-reports/, so that one from a child process a test started
# (the command interpreter, the adapter) fails the run even when the test passed; undefined
# behaviour stops the process that meets it. Reports that are false alarms in libraries not
# ours are suppressed, each with its reason (scripts/*-suppressions.txt). The leak suppressions
# are built into the program too, so that a run by hand uses them; the list of those used is
# not printed, as any file in the reports folder fails the run. Warnings are errors under CI:
# the build turns that on by itself when CI is set.
reports="$PWD/build-sanitize/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
export CTEST_PARALLEL_LEVEL="$(nproc)"
status=0
cmake --workflow --preset sanitize || status=$?
if [ -n "$(ls -A "$reports")" ]; then
    cat "$reports"/*
    echo "sanitizer reports were written (above)" >&2
    status=1
fi
exit "$status"
