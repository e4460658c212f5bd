// The frame around the main window on Windows: the system knows it as soon as the window exists.
#include "frame_margins.h"

#include <QWindow>

QMargins FrameMarginsBeforeFirstShow(QWindow& window) {
    return window.frameMargins();
}
