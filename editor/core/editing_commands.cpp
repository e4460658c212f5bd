// The editing commands: typing, Enter, Tab and Shift+Tab, Backspace, Delete, paste and drops.
#include "editor/core/editor_core.h"

#include "editor/core/columns.h"

namespace redcode::editor {

namespace {
constexpr std::string_view LineBreak = "\r\n";
} // namespace

// --- Shared steps ---

// Removes the selected characters and leaves the caret where they began.
void EditorCore::removeSelectedText() {
    if (!hasSelection()) {
        return;
    }
    Position caretAfter = caretAfterRemovingSelection();
    if (lineCount() > 0) {
        eraseBetween(clampToText(selectionStart()), clampToText(selectionEnd()));
    }
    caret_ = anchor_ = caretAfter;
}

// When lines are joined the caret stands at the joint, not in virtual space that now holds
// text. A selection may begin at the end of a line longer than the caret's reach (a drop can
// leave one there); the caret never goes beyond its limit.
Position EditorCore::caretAfterRemovingSelection() const {
    Position start = selectionStart();
    return clampCaret(start.line == selectionEnd().line ? start : clampToText(start));
}

void EditorCore::padTo(Position position) {
    int length = lineLength(position.line);
    if (position.ch > length + 1) {
        insertAt({position.line, length + 1},
                 std::string(static_cast<std::size_t>(position.ch - 1 - length), ' '));
    }
}

// Inserts pasted or dropped bytes at `at` (padding virtual space with blanks) and returns the
// offset where they begin.
std::size_t EditorCore::insertPasted(Position at, std::string_view bytes) {
    ensureFirstLine();
    at = clampCaret(at);
    padTo(at);
    std::size_t begin = offsetOf(at);
    insertAt(at, bytes);
    return begin;
}

// --- Typing ---

// A character typed beyond the end of a line first fills the gap: with blanks, or, on a line
// that is empty or only blanks and tabs, by remaking the line as tabs and blanks up to the caret.
void EditorCore::typeIntoLine(char c, bool overwrite) {
    Position at = caret();
    std::string text = line(at.line);
    int length = static_cast<int>(text.size());
    if (at.ch > length + 1) {
        if (isBlankLine(text)) {
            std::string indent = indentOfWidth(screenColumn(at) - 1);
            eraseBetween({at.line, 1}, {at.line, length + 1});
            insertAt({at.line, 1}, indent);
            at.ch = static_cast<int>(indent.size()) + 1;
        } else {
            padTo(at);
        }
    } else if (overwrite && at.ch <= length) {
        eraseBetween(at, {at.line, at.ch + 1});
    }
    insertAt(at, std::string_view(&c, 1));
    caret_ = anchor_ = {at.line, at.ch + 1};
}

void EditorCore::typeChar(char c) {
    if (c == '\r' || c == '\n') {
        newLine(); // a line never holds a break character
        return;
    }
    putTypedChar(c, !insertMode_);
}

// A typed character replaces the selection, if any; otherwise, in overwrite mode, the character
// under the caret. One that would go in at the caret's limit is refused: the caret could not
// follow it, and the next one would land in front of it.
void EditorCore::putTypedChar(char c, bool overwrite) {
    bool replacing = hasSelection();
    if ((replacing ? caretAfterRemovingSelection() : caret()).ch >= MaxCaretChar) {
        return;
    }
    UndoGroup group(*this, ChangeKind::Typing);
    removeSelectedText();
    ensureFirstLine();
    typeIntoLine(c, overwrite && !replacing); // over a selection a character only replaces it
}

// Enter keeps the indentation: the blanks and tabs before the caret remade as tabs and blanks;
// at or beyond the end of a line its own indentation as it is; on an empty line only the caret
// moves in, to the indentation of the nearest line above that is not empty.
void EditorCore::newLine() {
    UndoGroup group(*this, ChangeKind::LineBreak);
    removeSelectedText();
    ensureFirstLine();
    Position at = caret();
    std::string text = line(at.line);
    int length = static_cast<int>(text.size());
    if (length == 0) {
        insertAt({at.line, 1}, LineBreak);
        int indent = 0;
        for (int above = at.line - 1; above >= 1; --above) {
            std::string previous = line(above);
            if (!previous.empty()) {
                indent = indentWidth(previous);
                break;
            }
        }
        caret_ = {at.line + 1, std::min(indent + 1, MaxCaretChar)};
    } else {
        std::string_view lead(text.data(), static_cast<std::size_t>(leadingBlankCount(text)));
        std::string indent;
        if (at.ch > length) {
            indent = lead;
            at.ch = length + 1;
        } else {
            indent = indentOfWidth(
                columnWidth(lead.substr(0, std::min(lead.size(), std::size_t(at.ch - 1)))));
        }
        insertAt(at, std::string(LineBreak) + indent);
        caret_ = {at.line + 1, std::min(static_cast<int>(indent.size()) + 1, MaxCaretChar)};
    }
    anchor_ = caret_;
}

// --- Tab and Shift+Tab ---

bool EditorCore::hasBlockSelection() const {
    if (!hasSelection() || lineCount() == 0) {
        return false;
    }
    Position start = selectionStart();
    Position end = selectionEnd();
    int length = lineLength(start.line);
    return start.line != end.line || (start.ch == 1 && length > 0 && end.ch > length);
}

// The last line Tab and Shift+Tab take from a block: a selection that ends at the start of a
// line leaves that line out.
int EditorCore::lastBlockLine() const {
    Position start = selectionStart();
    Position end = selectionEnd();
    return end.ch == 1 && end.line > start.line ? end.line - 1 : end.line;
}

void EditorCore::tab() {
    if (hasBlockSelection()) {
        indentSelectedLines();
        return;
    }
    // A tab goes in, in overwrite mode too: it replaces a selection, never a character.
    putTypedChar('\t', false);
}

void EditorCore::indentSelectedLines() {
    UndoGroup group(*this, ChangeKind::Indent);
    Position start = selectionStart();
    int last = lastBlockLine();
    for (int l = start.line; l <= last; ++l) {
        insertAt({l, 1}, "\t");
    }
    // The ends move with their text, but no further into virtual space than the caret may go;
    // only at the end of a longer line does an end stand beyond that.
    for (Position* p : {&anchor_, &caret_}) {
        if (p->line >= start.line && p->line <= last && p->ch > 1) {
            p->ch = std::min(p->ch + 1, std::max(MaxCaretChar, lineLength(p->line) + 1));
        }
    }
}

void EditorCore::shiftTab() {
    if (lineCount() == 0) {
        return;
    }
    if (!hasBlockSelection()) {
        unindentLines(caret_.line, caret_.line);
        return;
    }
    unindentLines(selectionStart().line, lastBlockLine());
}

// Takes one level off each line: a leading tab, or else up to TabWidth leading blanks.
void EditorCore::unindentLines(int first, int last) {
    UndoGroup group(*this, ChangeKind::Unindent);
    for (int l = first; l <= last; ++l) {
        std::string text = line(l);
        int remove = 0;
        if (!text.empty() && text[0] == '\t') {
            remove = 1;
        } else {
            while (remove < TabWidth && remove < static_cast<int>(text.size()) &&
                   text[remove] == ' ') {
                ++remove;
            }
        }
        if (remove == 0) {
            continue;
        }
        eraseBetween({l, 1}, {l, remove + 1});
        for (Position* p : {&anchor_, &caret_}) {
            if (p->line == l) {
                p->ch = std::max(1, p->ch - remove);
            }
        }
    }
}

// --- Deleting ---

void EditorCore::backspace() {
    if (hasSelection()) {
        UndoGroup group(*this, ChangeKind::DeleteBackward);
        removeSelectedText();
        return;
    }
    if (lineCount() == 0) {
        return;
    }
    Position at = caret();
    std::string text = line(at.line);
    int length = static_cast<int>(text.size());
    if (at.ch > length + 1) {
        moveCaret({at.line, at.ch - 1}, false); // nothing to delete in virtual space
        return;
    }
    if (at.ch == 1) {
        if (at.line == 1) {
            return;
        }
        UndoGroup group(*this, ChangeKind::DeleteBackward);
        Position joint{at.line - 1, lineLength(at.line - 1) + 1};
        eraseBetween(joint, at);
        caret_ = anchor_ = clampCaret(joint);
        return;
    }
    UndoGroup group(*this, ChangeKind::DeleteBackward);
    int lead = leadingBlankCount(text);
    if (lead > 0 && at.ch - 1 == lead) {
        smartBackspace(text);
        return;
    }
    eraseBetween({at.line, at.ch - 1}, at);
    caret_ = anchor_ = {at.line, at.ch - 1};
}

// With the caret right after a line's indentation, Backspace goes back in one step to the
// indentation of the nearest line above that has less (an empty line has none), or removes it
// all. Where a tab would overshoot, blanks make up the exact width.
void EditorCore::smartBackspace(const std::string& text) {
    int lineNumber = caret_.line;
    int lead = leadingBlankCount(text);
    std::string_view indent(text.data(), static_cast<std::size_t>(lead));
    int width = columnWidth(indent);
    int target = 0;
    for (int above = lineNumber - 1; above >= 1; --above) {
        int previousWidth = indentWidth(line(above));
        if (previousWidth < width) {
            target = previousWidth;
            break;
        }
    }
    int keep = lead;
    while (keep > 0 && columnWidth(indent.substr(0, static_cast<std::size_t>(keep))) > target) {
        --keep;
    }
    eraseBetween({lineNumber, keep + 1}, {lineNumber, lead + 1});
    int shortBy = target - columnWidth(indent.substr(0, static_cast<std::size_t>(keep)));
    insertAt({lineNumber, keep + 1}, std::string(static_cast<std::size_t>(shortBy), ' '));
    caret_ = anchor_ = {lineNumber, keep + shortBy + 1};
}

void EditorCore::deleteForward() {
    if (hasSelection()) {
        UndoGroup group(*this, ChangeKind::DeleteForward);
        removeSelectedText();
        return;
    }
    if (lineCount() == 0) {
        return;
    }
    Position at = caret();
    int length = lineLength(at.line);
    if (at.ch <= length) {
        UndoGroup group(*this, ChangeKind::DeleteForward);
        eraseBetween(at, {at.line, at.ch + 1});
    } else if (at.line < lineCount()) {
        // Beyond the end the next line moves up to the caret, blanks filling the gap.
        UndoGroup group(*this, ChangeKind::DeleteForward);
        padTo(at);
        eraseBetween(at, {at.line + 1, 1});
    }
}

void EditorCore::deleteSelection() {
    if (!hasSelection()) {
        return;
    }
    UndoGroup group(*this, ChangeKind::DeleteSelection);
    removeSelectedText();
}

// --- Paste and drop ---

void EditorCore::replaceSelection(std::string_view bytes) {
    if (bytes.empty() && !hasSelection()) {
        return;
    }
    UndoGroup group(*this, ChangeKind::Paste);
    removeSelectedText();
    if (bytes.empty()) {
        return;
    }
    std::string text = normalizeLineBreaks(bytes);
    std::size_t begin = insertPasted(caret(), text);
    caret_ = anchor_ = clampCaret(positionOf(begin + text.size()));
}

bool EditorCore::dropSelection(EditorCore& source, Position target, bool move) {
    if (!source.hasSelection() || source.lineCount() == 0) {
        return false;
    }
    target = clampCaret(target);
    std::string bytes = source.selectedText();
    if (&source != this) {
        {
            UndoGroup group(*this, ChangeKind::Drop);
            std::size_t begin = insertPasted(target, bytes);
            anchor_ = positionOf(begin);
            caret_ = clampCaret(positionOf(begin + bytes.size()));
        }
        if (move) {
            source.deleteSelection();
        }
        return true;
    }
    Position start = clampToText(selectionStart());
    Position end = clampToText(selectionEnd());
    // Dropped onto itself; a move to either of its own ends would put it back where it was.
    if ((target > start && target < end) || (move && (target == start || target == end))) {
        return false;
    }
    UndoGroup group(*this, ChangeKind::Drop);
    std::size_t begin = 0;
    if (!move) {
        begin = insertPasted(target, bytes);
    } else if (target >= end) {
        // Insert first: text after the selection does not move the selection.
        begin = insertPasted(target, bytes) - bytes.size();
        eraseBetween(start, end);
    } else {
        eraseBetween(start, end);
        begin = insertPasted(target, bytes);
    }
    anchor_ = positionOf(begin);
    caret_ = clampCaret(positionOf(begin + bytes.size()));
    return true;
}

} // namespace redcode::editor
