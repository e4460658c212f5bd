# Sourced by the Windows scripts: an X server of their own and one Wine prefix with one Wine
# server kept alive across every program run under it; both end when the script exits.
# start_wine_session PREFIX

start_wine_session() {
    local prefix=$1
    # An X server on a display number nothing else uses; no window manager runs on it.
    local display=99
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    wine_session_xvfb=$!
    export DISPLAY=":$display"
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done

    export WINEPREFIX=$prefix
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineserver --persistent
    trap 'wineserver --kill; kill $wine_session_xvfb' EXIT
    # Wine's own services start now, away from CTest: a test that started them would leave them
    # holding its output pipe, and CTest would wait for that pipe forever.
    wineboot --init </dev/null >/dev/null 2>&1
    # With no window manager, Wine draws the window frames itself; left to a manager that is
    # not there, it would wait two seconds for each closed window to be withdrawn.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # Wine's own Tahoma, the font of the system's dialogs, which Debian's Wine does not find
    # by itself; without it Qt falls back to a serif face for the status bar.
    cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}
