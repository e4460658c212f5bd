// Small builders and readers that let the editor core tests state texts as lists of lines.
#pragma once

#include "editor/core/editor_core.h"

#include <ostream>
#include <string>
#include <vector>

namespace redcode::editor {
// Lets test failures show positions as line:char.
inline void PrintTo(const Position& p, std::ostream* os) {
    *os << p.line << ':' << p.ch;
}
} // namespace redcode::editor

namespace redcode::test_support {

using editor::EditorCore;
using editor::Position;

using Lines = std::vector<std::string>;

inline std::vector<std::string> linesOf(const EditorCore& core) {
    std::vector<std::string> out;
    for (int i = 1; i <= core.lineCount(); ++i) {
        out.push_back(core.line(i));
    }
    return out;
}

// A core holding exactly `lines`, caret at 1,1. One empty line cannot come from a file, so it
// is typed and taken back.
inline void setLines(EditorCore& core, const Lines& lines) {
    if (lines.size() == 1 && lines[0].empty()) {
        core.replaceText("");
        core.typeChar('x');
        core.backspace();
        return;
    }
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        joined += (i > 0 ? "\r\n" : "") + lines[i];
    }
    core.loadBytes(joined);
}

inline void typeText(EditorCore& core, const std::string& text) {
    for (char c : text) {
        core.typeChar(c);
    }
}

} // namespace redcode::test_support
