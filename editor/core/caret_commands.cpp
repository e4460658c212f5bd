// Caret movement and selection: arrows, words, Home and End, pages, text ends, select all.
#include "editor/core/editor_core.h"

#include "editor/core/columns.h"

namespace redcode::editor {

namespace {

enum class CharClass { Blank, Word, Other };

// Bytes from 128 up are letters in the ANSI code pages, so they belong to words.
CharClass classOf(char c) {
    auto u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\t')
        return CharClass::Blank;
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
        u >= 128)
        return CharClass::Word;
    return CharClass::Other;
}

} // namespace

// Every caret movement passes here; it also ends the current run of changes for undo.
void EditorCore::moveCaret(Position position, bool extend) {
    caret_ = clampCaret(position);
    if (!extend)
        anchor_ = caret_;
    wantedColumn_.reset();
    history_.endRun();
}

void EditorCore::setCaret(Position position, bool extend) {
    moveCaret(position, extend);
}

void EditorCore::setSelection(Position anchor, Position caret) {
    moveCaret(caret, false);
    anchor_ = clampCaret(anchor);
}

// The caret goes to the end of the text. Only when the last line runs past the caret's limit
// does the far end go to the anchor, with the caret at the start, so that no text is left out.
void EditorCore::selectAll() {
    if (lineCount() == 0)
        return;
    Position end{lineCount(), lineLength(lineCount()) + 1};
    if (end.ch > MaxCaretChar) {
        moveCaret({1, 1}, false);
        anchor_ = end;
    } else {
        moveCaret(end, false);
        anchor_ = {1, 1};
    }
}

void EditorCore::selectWordAtCaret() {
    std::string text = line(caret_.line);
    int length = static_cast<int>(text.size());
    int at = std::min(caret_.ch - 1, length);
    // A word wins over the sign or blank next to it: the caret just after a word is on it.
    auto isWord = [&](int i) {
        return i >= 0 && i < length &&
               classOf(text[static_cast<std::size_t>(i)]) == CharClass::Word;
    };
    if (at == length || (!isWord(at) && isWord(at - 1)))
        --at;
    if (at < 0) {
        moveCaret(caret_, false);
        return;
    }
    CharClass kind = classOf(text[static_cast<std::size_t>(at)]);
    int begin = at;
    int end = at + 1;
    while (begin > 0 && classOf(text[static_cast<std::size_t>(begin - 1)]) == kind)
        --begin;
    while (end < length && classOf(text[static_cast<std::size_t>(end)]) == kind)
        ++end;
    setSelection({caret_.line, begin + 1}, {caret_.line, end + 1});
}

std::string EditorCore::selectedText() const {
    if (!hasSelection() || lineCount() == 0)
        return {};
    std::size_t begin = offsetOf(clampToText(selectionStart()));
    std::size_t end = offsetOf(clampToText(selectionEnd()));
    return store_.text(begin, end - begin);
}

void EditorCore::moveLeft(bool extend) {
    if (caret_.ch > 1)
        moveCaret({caret_.line, caret_.ch - 1}, extend);
    else if (caret_.line > 1)
        moveCaret({caret_.line - 1, lineLength(caret_.line - 1) + 1}, extend);
    else
        moveCaret(caret_, extend);
}

// Right at the end of a line goes on into virtual space, never to the next line.
void EditorCore::moveRight(bool extend) {
    moveCaret({caret_.line, caret_.ch + 1}, extend);
}

// Up and Down keep the screen column the run of vertical moves started in.
void EditorCore::moveVertically(int lines, bool extend) {
    int column = wantedColumn_ ? *wantedColumn_ : screenColumn(caret_);
    int target = std::clamp(caret_.line + lines, 1, std::max(lineCount(), 1));
    moveCaret(positionAtColumn(target, column), extend);
    wantedColumn_ = column;
}

void EditorCore::moveUp(bool extend) {
    moveVertically(-1, extend);
}
void EditorCore::moveDown(bool extend) {
    moveVertically(1, extend);
}

void EditorCore::moveHome(bool extend) {
    moveCaret({caret_.line, 1}, extend);
}

// End goes first to just after the last character that is not a blank or tab, and from there
// to the very end of the line.
void EditorCore::moveEnd(bool extend) {
    if (lineCount() == 0) {
        moveCaret({1, 1}, extend);
        return;
    }
    std::string text = line(caret_.line);
    int firstStop = trimmedLength(text) + 1;
    int ch = caret_.ch == firstStop ? static_cast<int>(text.size()) + 1 : firstStop;
    moveCaret({caret_.line, ch}, extend);
}

// Word right: past the rest of the current word (or run of other signs), then past blanks;
// from the end of a line to the start of the next.
void EditorCore::moveWordRight(bool extend) {
    if (lineCount() == 0) {
        moveCaret(caret_, extend);
        return;
    }
    std::string text = line(caret_.line);
    int length = static_cast<int>(text.size());
    if (caret_.ch > length) {
        if (caret_.line < lineCount())
            moveCaret({caret_.line + 1, 1}, extend);
        else
            moveCaret(caret_, extend);
        return;
    }
    int i = caret_.ch - 1;
    CharClass kind = classOf(text[static_cast<std::size_t>(i)]);
    if (kind != CharClass::Blank)
        while (i < length && classOf(text[static_cast<std::size_t>(i)]) == kind)
            ++i;
    while (i < length && classOf(text[static_cast<std::size_t>(i)]) == CharClass::Blank)
        ++i;
    moveCaret({caret_.line, i + 1}, extend);
}

// Word left: back over blanks, then to the start of the word (or run of other signs) before
// them; from the start of a line to the end of the one above.
void EditorCore::moveWordLeft(bool extend) {
    if (caret_.ch == 1 || lineCount() == 0) {
        moveLeft(extend);
        return;
    }
    std::string text = line(caret_.line);
    int i = std::min(caret_.ch - 1, static_cast<int>(text.size()));
    while (i > 0 && classOf(text[static_cast<std::size_t>(i - 1)]) == CharClass::Blank)
        --i;
    if (i > 0) {
        CharClass kind = classOf(text[static_cast<std::size_t>(i - 1)]);
        while (i > 0 && classOf(text[static_cast<std::size_t>(i - 1)]) == kind)
            --i;
    }
    moveCaret({caret_.line, i + 1}, extend);
}

// A page moves the caret and the view together by the page height the view gives.
void EditorCore::pageUp(int pageHeight, bool extend) {
    pageHeight = std::max(pageHeight, 1);
    setTopLine(topLine_ - pageHeight);
    moveVertically(-pageHeight, extend);
}

void EditorCore::pageDown(int pageHeight, bool extend) {
    pageHeight = std::max(pageHeight, 1);
    // The view never scrolls further than to show the last line at its bottom.
    int lastTop = std::max(lineCount() - pageHeight + 1, 1);
    topLine_ = std::clamp(topLine_ + pageHeight, 1, std::max(lastTop, topLine_));
    moveVertically(pageHeight, extend);
}

void EditorCore::moveToTextStart(bool extend) {
    moveCaret({1, 1}, extend);
}

void EditorCore::moveToTextEnd(bool extend) {
    int last = std::max(lineCount(), 1);
    moveCaret({last, lineCount() == 0 ? 1 : lineLength(last) + 1}, extend);
}

} // namespace redcode::editor
