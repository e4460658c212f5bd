// Whether a pane can open the clipboard: the system's own answer to OpenClipboard.
#include "clipboard_access.h"

#include <QWidget>

#include <windows.h>

namespace redcode::editor::view {

namespace {
// Qt tries three times, 100 ms apart, before it gives up putting data on the clipboard.
constexpr int kAttempts = 3;
constexpr DWORD kPauseMilliseconds = 100;
} // namespace

bool ClipboardOpensFor(const QWidget& pane) {
    // Opened for the pane's own window, as programs open it: opened for no window, Wine would
    // let the pane in beside a holder that opened it for no window either.
    const auto window = reinterpret_cast<HWND>(pane.effectiveWinId());
    for (int attempt = 1;; ++attempt) {
        if (OpenClipboard(window)) {
            CloseClipboard();
            return true;
        }
        if (attempt == kAttempts) {
            return false;
        }
        Sleep(kPauseMilliseconds);
    }
}

} // namespace redcode::editor::view
