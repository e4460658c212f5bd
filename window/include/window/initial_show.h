// How the main window is shown at start: normal, or as the starting process asked.
#pragma once

class QWidget;

namespace redcode::window {

enum class InitialShow { Normal, Maximized, MinimizedNotActivated };

// The show command the process was started with. Only "maximised" (3) and "minimised, not
// activated" (7) change the first show; every other command opens the window normal.
InitialShow InitialShowFor(int showCommand);

// Shows the window the first time, placed by its own rule, in the given state.
void ShowMainWindow(QWidget& window, InitialShow how);

} // namespace redcode::window
