// Screen columns versus character positions, and the indentation helpers built on them.
#include "editor/core/columns.h"

#include "editor/core/position.h"

namespace redcode::editor {

// Converts between character positions and screen columns, both counted from 1, by walking the
// line from its start, since a tab's width depends on the column it begins in. The width measures
// rest on that walk, while indentOfWidth goes the other way, from a width to tabs and blanks.
int columnAfter(char c, int column) {
    return c == '\t' ? (column - 1) / TabWidth * TabWidth + TabWidth + 1 : column + 1;
}

int screenColumn(std::string_view line, int ch) {
    int column = 1;
    // Positions beyond the end of the line have no character to measure, so each counts as one
    // column.
    int inText = ch - 1 < static_cast<int>(line.size()) ? ch - 1 : static_cast<int>(line.size());
    for (int i = 0; i < inText; ++i) {
        column = columnAfter(line[i], column);
    }
    return column + (ch - 1 - inText);
}

// A column inside a tab gives the tab itself: with a TabWidth of 4, column 3 of a line that begins
// with a tab is character 1.
int charAtColumn(std::string_view line, int column) {
    int start = 1;
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        int next = columnAfter(line[i], start);
        if (column < next) {
            return i + 1;
        }
        start = next;
    }
    // Beyond the text the surplus columns become virtual characters: for "ab", column 5 gives 2 +
    // 1 + 2 = 5.
    return static_cast<int>(line.size()) + 1 + (column > start ? column - start : 0);
}

bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

int leadingBlankCount(std::string_view line) {
    int n = 0;
    while (n < static_cast<int>(line.size()) && isBlankOrTab(line[n])) {
        ++n;
    }
    return n;
}

int trimmedLength(std::string_view line) {
    int n = static_cast<int>(line.size());
    while (n > 0 && isBlankOrTab(line[n - 1])) {
        --n;
    }
    return n;
}

bool isBlankLine(std::string_view line) {
    return leadingBlankCount(line) == static_cast<int>(line.size());
}

int columnWidth(std::string_view text) {
    return screenColumn(text, static_cast<int>(text.size()) + 1) - 1;
}

int indentWidth(std::string_view line) {
    return columnWidth(line.substr(0, static_cast<std::size_t>(leadingBlankCount(line))));
}

std::string indentOfWidth(int columns) {
    if (columns < 0) {
        columns = 0;
    }
    return std::string(static_cast<std::size_t>(columns / TabWidth), '\t') +
           std::string(static_cast<std::size_t>(columns % TabWidth), ' ');
}

} // namespace redcode::editor
