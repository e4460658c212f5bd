// Whether a pane can open the clipboard: no program can hold an X11 or Wayland clipboard shut.
#include "clipboard_access.h"

bool ClipboardOpensFor(const QWidget&) {
    return true;
}
