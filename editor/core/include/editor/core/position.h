// Caret positions and the fixed limits of the editor's geometry.
#pragma once

#include <compare>

namespace redcode::editor {

// Columns the view can scroll to; the caret may stand one character further.
inline constexpr int MaxScrollWidth = 1024;
inline constexpr int MaxCaretChar = MaxScrollWidth + 1;
inline constexpr int TabWidth = 4;

// A place in the text: line from 1, character position in the line from 1. The character may
// lie beyond the end of its line (virtual space); it never exceeds MaxCaretChar.
struct Position {
    int line = 1;
    int ch = 1;

    friend auto operator<=>(const Position&, const Position&) = default;
};

} // namespace redcode::editor
