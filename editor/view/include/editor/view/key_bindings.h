// The pane's keyboard: which key with which modifiers runs which editor command.
#pragma once

#include <Qt>

#include <optional>

namespace redcode::editor::view {

enum class EditorCommand {
    Left,
    Right,
    Up,
    Down,
    WordLeft,
    WordRight,
    LineStart,
    LineEnd,
    PageUp,
    PageDown,
    TextStart,
    TextEnd,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Undo,
    Redo,
    ToggleInsertMode,
    NewLine,
    Tab,
    ShiftTab,
    Backspace,
    DeleteForward,
    SetBookmark,
    GoToBookmark,
    SwallowKey, // the pane takes the key and does nothing with it (Ctrl+Tab)
};

struct BoundCommand {
    EditorCommand command;
    bool extend = false; // Shift held with a movement: the selection follows the caret
    int bookmark = 0;    // for SetBookmark and GoToBookmark

    friend bool operator==(const BoundCommand&, const BoundCommand&) = default;
};

// The command bound to a key press, or nothing when the key is typed (or ignored).
// `key` is the Qt key code, `modifiers` as the key event reports them.
std::optional<BoundCommand> findKeyBinding(int key, Qt::KeyboardModifiers modifiers);

} // namespace redcode::editor::view
