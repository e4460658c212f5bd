// The key table: the usual bindings of a Windows text editor.
#include "editor/view/key_bindings.h"

#include <array>

namespace redcode::editor::view {

namespace {

using enum EditorCommand;

// Turns a key press into an editor command for the caller to run. The lookup drops modifiers that
// carry no meaning here, tries digit keys as bookmark commands, and then scans a constant table
// for an exact match of key and modifiers. A movement row carries a flag that lets it also answer
// for its key with Shift added, returned as a request to extend the selection. A key with no
// binding gives an empty result.
struct KeyBinding {
    int key;
    Qt::KeyboardModifiers modifiers;
    EditorCommand command;
    bool shiftSelects; // the same key with Shift added extends the selection
};

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// Scanned from the top, and the first match wins, so a new row must not repeat a key and modifier
// pair already covered, counting the Shift form of a row whose last field is true. Qt reports
// Shift+Tab as Key_Backtab, which is accepted with the Shift flag and without it. The SwallowKey
// rows make the lookup succeed for keys that are to do nothing.
const std::array KeyTable = {
    KeyBinding{Qt::Key_Left, None, Left, true},
    KeyBinding{Qt::Key_Right, None, Right, true},
    KeyBinding{Qt::Key_Up, None, Up, true},
    KeyBinding{Qt::Key_Down, None, Down, true},
    KeyBinding{Qt::Key_Left, Ctrl, WordLeft, true},
    KeyBinding{Qt::Key_Right, Ctrl, WordRight, true},
    KeyBinding{Qt::Key_Home, None, LineStart, true},
    KeyBinding{Qt::Key_End, None, LineEnd, true},
    KeyBinding{Qt::Key_PageUp, None, PageUp, true},
    KeyBinding{Qt::Key_PageDown, None, PageDown, true},
    KeyBinding{Qt::Key_Home, Ctrl, TextStart, true},
    KeyBinding{Qt::Key_End, Ctrl, TextEnd, true},
    KeyBinding{Qt::Key_A, Ctrl, SelectAll, false},
    KeyBinding{Qt::Key_C, Ctrl, Copy, false},
    KeyBinding{Qt::Key_Insert, Ctrl, Copy, false},
    KeyBinding{Qt::Key_X, Ctrl, Cut, false},
    KeyBinding{Qt::Key_Delete, Shift, Cut, false},
    KeyBinding{Qt::Key_V, Ctrl, Paste, false},
    KeyBinding{Qt::Key_Insert, Shift, Paste, false},
    KeyBinding{Qt::Key_Z, Ctrl, Undo, false},
    KeyBinding{Qt::Key_Backspace, Alt, Undo, false},
    KeyBinding{Qt::Key_Z, CtrlShift, Redo, false},
    KeyBinding{Qt::Key_Y, Ctrl, Redo, false},
    KeyBinding{Qt::Key_Insert, None, ToggleInsertMode, false},
    KeyBinding{Qt::Key_Return, None, NewLine, false},
    KeyBinding{Qt::Key_Enter, None, NewLine, false},
    KeyBinding{Qt::Key_Return, Shift, NewLine, false},
    KeyBinding{Qt::Key_Enter, Shift, NewLine, false},
    KeyBinding{Qt::Key_Tab, None, Tab, false},
    KeyBinding{Qt::Key_Backtab, Shift, ShiftTab, false},
    KeyBinding{Qt::Key_Backtab, None, ShiftTab, false},
    KeyBinding{Qt::Key_Tab, Ctrl, SwallowKey, false},
    KeyBinding{Qt::Key_Backtab, CtrlShift, SwallowKey, false},
    KeyBinding{Qt::Key_Tab, CtrlShift, SwallowKey, false},
    KeyBinding{Qt::Key_Backspace, None, Backspace, false},
    KeyBinding{Qt::Key_Backspace, Shift, Backspace, false},
    KeyBinding{Qt::Key_Delete, None, DeleteForward, false},
};

// Ctrl+Shift+digit reports the shifted sign on most layouts; the US row stands for them all.
constexpr std::array<int, 10> ShiftedDigitKeys = {
    Qt::Key_ParenRight, Qt::Key_Exclam,    Qt::Key_At,          Qt::Key_NumberSign,
    Qt::Key_Dollar,     Qt::Key_Percent,   Qt::Key_AsciiCircum, Qt::Key_Ampersand,
    Qt::Key_Asterisk,   Qt::Key_ParenLeft,
};

// The index in ShiftedDigitKeys is the digit, so that array must stay in the order 0 to 9:
// Key_ParenRight gives 0, Key_Exclam gives 1.
std::optional<int> digitOf(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return key - Qt::Key_0;
    }
    for (std::size_t i = 0; i < ShiftedDigitKeys.size(); ++i) {
        if (ShiftedDigitKeys[i] == key) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<BoundCommand> findKeyBinding(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad and the layout switch do not change what a key means here.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (std::optional<int> digit = digitOf(key)) {
        if (modifiers == CtrlShift) {
            return BoundCommand{SetBookmark, false, *digit};
        }
        // A sign key stands for a digit only while Shift is held. With Ctrl alone it goes on to
        // the table, so a layout that types the sign unshifted does not jump to a bookmark.
        if (modifiers == Ctrl && key >= Qt::Key_0 && key <= Qt::Key_9) {
            return BoundCommand{GoToBookmark, false, *digit};
        }
    }
    for (const KeyBinding& binding : KeyTable) {
        if (binding.key != key) {
            continue;
        }
        if (binding.modifiers == modifiers) {
            return BoundCommand{binding.command};
        }
        // For Ctrl+Shift+Left the row holds Ctrl; adding Shift equals what was pressed, so
        // WordLeft comes back extending. With Alt held too, nothing matches.
        if (binding.shiftSelects && (binding.modifiers | Shift) == modifiers) {
            return BoundCommand{binding.command, true};
        }
    }
    return std::nullopt;
}

} // namespace redcode::editor::view
