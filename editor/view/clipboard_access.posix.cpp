// Whether a pane can open the clipboard: no program can hold an X11 or Wayland clipboard shut.
#include "clipboard_access.h"

namespace redcode::editor::view {

bool ClipboardOpensFor(const QWidget&) {
    return true;
}

} // namespace redcode::editor::view
