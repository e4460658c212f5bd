#!/usr/bin/env bash
# accessible_typing.sh BENCH_ACCESSIBLE_TYPING: one table row, a typed character on a
# 1,000,000-line text with the accessibility bridge on (a stand-in screen reader listening)
# against the same with it off, on an X server, a session bus and an accessibility bus of its own.
set -euo pipefail
if [ -z "${REDCODE_BENCH_SESSION:-}" ]; then
    exec env REDCODE_BENCH_SESSION=1 dbus-run-session -- "$0" "$@" 2>/dev/null
fi
program=$1
# The server picks a free display and writes its number once it is ready.
named=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$named" 2>/dev/null &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -f "$named"' EXIT
until [ -s "$named" ]; do sleep 0.1; done
export DISPLAY=":$(head -n 1 "$named")" QT_QPA_PLATFORM=xcb
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
sleep 1

off=$("$program")
/usr/bin/python3 -W ignore "$(dirname "$0")/atspi_listener.py" &
pids+=($!)
sleep 1
on=$(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program")
awk -v on="$on" -v off="$off" 'BEGIN {
    ratio = on / off
    printf "| a typed character on a 1,000,000-line text until painted, a screen reader listening | bridge on %.3f ms | bridge off %.3f ms | %.2f × bridge off | ≤ 2 × bridge off | %s |\n",
        on, off, ratio, ratio <= 2 ? "yes" : "no"
}'
