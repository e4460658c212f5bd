// How the main window is shown at start: normal, or as the starting process asked.
#include "window/initial_show.h"

#include <QWidget>

namespace redcode::window {

namespace {
constexpr int kSwShowMaximized = 3;
constexpr int kSwShowMinNoActive = 7;
} // namespace

InitialShow InitialShowFor(int showCommand) {
    switch (showCommand) {
    case kSwShowMaximized:
        return InitialShow::Maximized;
    case kSwShowMinNoActive:
        return InitialShow::MinimizedNotActivated;
    default:
        return InitialShow::Normal;
    }
}

void ShowMainWindow(QWidget& window, InitialShow how) {
    switch (how) {
    case InitialShow::Maximized:
        window.showMaximized();
        break;
    case InitialShow::MinimizedNotActivated:
        // A window's first minimised show is not activated by itself. Asking Qt to show without
        // activating as well would undo the minimising: on Windows Qt then shows the window with
        // the "normal, not activated" command.
        window.showMinimized();
        break;
    case InitialShow::Normal:
        window.show();
        window.activateWindow();
        break;
    }
}

} // namespace redcode::window
