#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for a bounded time (seconds, default 60) from its
# committed seed corpus; a crash or a broken property fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh fuzz
seconds="${1:-60}"

cmake --workflow --preset fuzz

for fuzzer in load_save script_lines editor_commands; do
    # New inputs go to a scratch copy, so the committed seeds stay as they are.
    work="build-fuzz/corpus/$fuzzer"
    mkdir -p "$work"
    cp -n "fuzz/corpus/$fuzzer"/* "$work"/ 2>/dev/null || true
    "build-fuzz/bin/fuzz_$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/$fuzzer-" "$work"
done
