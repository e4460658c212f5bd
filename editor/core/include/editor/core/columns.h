// Screen columns versus character positions, and the indentation helpers built on them.
#pragma once

#include <string>
#include <string_view>

namespace redcode::editor {

// Screen column just after character `c` when it starts in `column`: a tab reaches to the next
// stop of TabWidth, any other character is one column wide.
int columnAfter(char c, int column);

// Screen column (from 1) at which character position `ch` starts; a tab reaches to the next
// stop of TabWidth, and every position beyond the end of the line is one column.
int screenColumn(std::string_view line, int ch);

// Character position whose screen span holds `column`; a column inside a tab gives the tab.
int charAtColumn(std::string_view line, int column);

// Number of blanks and tabs the line starts with.
int leadingBlankCount(std::string_view line);

// Length of the line without its trailing blanks and tabs.
int trimmedLength(std::string_view line);

bool isBlankOrTab(char c);
bool isBlankLine(std::string_view line); // empty, or only blanks and tabs

// Width in screen columns of text that starts in column 1.
int columnWidth(std::string_view text);

// Width in screen columns of the blanks and tabs the line starts with.
int indentWidth(std::string_view line);

// An indentation `columns` wide, as tabs for each full stop and blanks for the rest.
std::string indentOfWidth(int columns);

} // namespace redcode::editor
