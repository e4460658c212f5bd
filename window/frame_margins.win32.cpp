// The frame around the main window on Windows: the system knows it as soon as the window exists.
#include "frame_margins.h"

#include <QWindow>

namespace redcode::window {

QMargins FrameMarginsBeforeFirstShow(QWindow& window) {
    return window.frameMargins();
}

} // namespace redcode::window
