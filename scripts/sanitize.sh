#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# and runs the whole test suite offscreen; any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# Warnings are errors under CI: the build turns that on by itself when CI is set.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DREDCODE_SANITIZE=ON -DREDCODE_BENCHMARKS=OFF
cmake --build build-sanitize

export QT_QPA_PLATFORM=offscreen
# AddressSanitizer's reports (leaks included) go to files, so that one from a child process a
# test started (the command interpreter, the adapter) fails the run even when the test passed;
# undefined behaviour stops the process that meets it.
reports="$PWD/build-sanitize/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
# Reports that are false alarms in libraries not ours are suppressed, each with its reason.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:log_path=$reports/asan:suppressions=$PWD/scripts/asan-suppressions.txt"
# The leak suppressions are built into the program too, so that a run by hand uses them; the
# list of those used is not printed here, as any file in the reports folder fails the run.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" || status=$?
if [ -n "$(ls -A "$reports")" ]; then
    cat "$reports"/*
    echo "sanitizer reports were written (above)" >&2
    status=1
fi
exit "$status"
