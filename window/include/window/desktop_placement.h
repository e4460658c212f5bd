// Where the main window opens: centred on the whole virtual desktop.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace redcode::window {

// The top-left corner of a window of outer size `window` (frame and title bar included),
// centred on `desktop`, the rectangle that encloses all monitors. Halves drop their remainder.
// The corner never lies left of or above the desktop, and the window is never shrunk: one
// larger than the desktop runs over its right and bottom edges, and on two monitors side by
// side it opens across their common edge.
QPoint DesktopCenterPosition(QSize window, QRect desktop);

} // namespace redcode::window
