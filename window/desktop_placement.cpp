// Where the main window opens: centred on the whole virtual desktop.
#include "window/desktop_placement.h"

#include <algorithm>

namespace redcode::window {

QPoint DesktopCenterPosition(QSize window, QRect desktop) {
    // Every operand of a halving is a size, so C++ division truncates as intended.
    const int left = desktop.width() / 2 + desktop.left() - window.width() / 2;
    const int top = desktop.height() / 2 + desktop.top() - window.height() / 2;
    return {std::max(left, desktop.left()), std::max(top, desktop.top())};
}

} // namespace redcode::window
