#!/usr/bin/env bash
# accessible_typing.sh BENCH_ACCESSIBLE_TYPING: two table rows, a typed character on a
# 1,000,000-line text and that whole text replaced (as by Load or Compile), each with the
# accessibility bridge on (a stand-in screen reader listening) against the same with it off, on
# an X server, a session bus and an accessibility bus of its own.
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

typing_off=$("$program")
whole_off=$("$program" whole-text)
/usr/bin/python3 -W ignore "$(dirname "$0")/atspi_listener.py" &
pids+=($!)
sleep 1
typing_on=$(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program")
whole_on=$(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" whole-text)
row() {
    awk -v what="$1" -v on="$2" -v off="$3" -v target="$4" 'BEGIN {
        ratio = on / off
        printf "| %s until painted, a screen reader listening | bridge on %.3f ms | bridge off %.3f ms | %.2f × bridge off | %s | %s |\n",
            what, on, off, ratio, target ? "≤ " target " × bridge off" : "none set", !target || ratio <= target ? "yes" : "no"
    }'
}
row "a typed character on a 1,000,000-line text" "$typing_on" "$typing_off" 2
row "a 1,000,000-line text replaced by another (as by Load)" "$whole_on" "$whole_off" ""
