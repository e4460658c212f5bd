// Whether the system lets a pane open the clipboard now.
#pragma once

class QWidget;

namespace redcode::editor::view {

// True when the system clipboard can be opened for the pane's window. On Windows another program
// can hold the clipboard open, and then nothing can be put on it or read from it; Qt notices
// only by a warning. A holder that lets go within a moment, as clipboard viewers do after each
// change, is waited for, about as long as Qt waits for its own access. Elsewhere the clipboard
// is always there.
bool ClipboardOpensFor(const QWidget& pane);

} // namespace redcode::editor::view
