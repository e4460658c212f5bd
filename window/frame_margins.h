// The frame a window system puts around the main window, known before the window first shows.
#pragma once

#include <QMargins>

class QWindow;

namespace redcode::window {

// The widths of the frame and title bar that will surround `window`'s client area once it is
// shown. The native window must exist and not be shown yet. Where a window manager frames it
// only when it maps, the manager is asked beforehand and given a short while to answer; where
// no manager answers in time, or none runs, the margins are what the platform knows already
// (none on X11 without a manager).
QMargins FrameMarginsBeforeFirstShow(QWindow& window);

} // namespace redcode::window
