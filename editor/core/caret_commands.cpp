// Caret movement and selection: arrows, words, Home and End, pages, text ends, select all.
#include "editor/core/editor_core.h"

#include "editor/core/columns.h"

namespace redcode::editor {

namespace {

enum class CharClass { Blank, Word, Other };

// Bytes from 128 up are letters in the ANSI code pages, so they belong to words.
CharClass classOf(char c) {
    auto u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\t') {
        return CharClass::Blank;
    }
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
        u >= 128) {
        return CharClass::Word;
    }
    return CharClass::Other;
}

} // namespace

// Every caret movement passes here; it also ends the current run of changes for undo. A
// selection that runs past the caret's limit keeps its end while the caret stays where it
// shows, so that Shift+Right or Shift+End at the limit leaves nothing out.
void EditorCore::moveCaret(Position position, bool extend) {
    Position target = clampCaret(position);
    if (!extend || target != caret()) {
        caret_ = target;
    }
    if (!extend) {
        anchor_ = caret_;
    }
    wantedColumn_.reset();
    history_.endRun();
    if (groupDepth_ == 0) {
        checkAfterCommand();
    }
}

void EditorCore::setCaret(Position position, bool extend) {
    moveCaret(position, extend);
}

void EditorCore::setSelection(Position anchor, Position caret) {
    moveCaret(caret, false);
    anchor_ = clampCaret(anchor);
}

// The selection reaches the end of the text; on a last line longer than the caret's limit the
// caret shows at the limit, and the first move with Shift shrinks the selection from there.
void EditorCore::selectAll() {
    if (lineCount() == 0) {
        return;
    }
    moveCaret({1, 1}, false);
    caret_ = {lineCount(), lineLength(lineCount()) + 1};
}

void EditorCore::selectWordAtCaret() {
    const Position here = caret();
    std::string text = line(here.line);
    int length = static_cast<int>(text.size());
    int at = std::min(here.ch - 1, length);
    // A word wins over the sign or blank next to it: the caret just after a word is on it.
    auto isWord = [&](int i) {
        return i >= 0 && i < length &&
               classOf(text[static_cast<std::size_t>(i)]) == CharClass::Word;
    };
    if (at == length || (!isWord(at) && isWord(at - 1))) {
        --at;
    }
    if (at < 0) {
        moveCaret(here, false);
        return;
    }
    CharClass kind = classOf(text[static_cast<std::size_t>(at)]);
    int begin = at;
    int end = at + 1;
    while (begin > 0 && classOf(text[static_cast<std::size_t>(begin - 1)]) == kind) {
        --begin;
    }
    while (end < length && classOf(text[static_cast<std::size_t>(end)]) == kind) {
        ++end;
    }
    setSelection({here.line, begin + 1}, {here.line, end + 1});
}

std::string EditorCore::selectedText() const {
    const auto [first, second] = selectedPieces();
    std::string text;
    text.reserve(first.size() + second.size());
    return text.append(first).append(second);
}

std::array<std::string_view, 2> EditorCore::selectedPieces() const {
    if (!hasSelection() || lineCount() == 0) {
        return {};
    }
    std::size_t begin = offsetOf(clampToText(selectionStart()));
    std::size_t end = offsetOf(clampToText(selectionEnd()));
    return store_.textPieces(begin, end - begin);
}

void EditorCore::moveLeft(bool extend) {
    const Position here = caret();
    if (here.ch > 1) {
        moveCaret({here.line, here.ch - 1}, extend);
    } else if (here.line > 1) {
        moveCaret({here.line - 1, lineLength(here.line - 1) + 1}, extend);
    } else {
        moveCaret(here, extend);
    }
}

// Right at the end of a line goes on into virtual space, never to the next line.
void EditorCore::moveRight(bool extend) {
    moveCaret({caret().line, caret().ch + 1}, extend);
}

// Up and Down keep the screen column the run of vertical moves started in.
void EditorCore::moveVertically(int lines, bool extend) {
    int column = wantedColumn_ ? *wantedColumn_ : screenColumn(caret());
    int target = std::clamp(caret().line + lines, 1, std::max(lineCount(), 1));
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
    moveCaret({caret().line, 1}, extend);
}

// End goes first to just after the last character that is not a blank or tab, and from there
// to the very end of the line.
void EditorCore::moveEnd(bool extend) {
    if (lineCount() == 0) {
        moveCaret({1, 1}, extend);
        return;
    }
    const Position here = caret();
    std::string text = line(here.line);
    int firstStop = trimmedLength(text) + 1;
    int ch = here.ch == firstStop ? static_cast<int>(text.size()) + 1 : firstStop;
    moveCaret({here.line, ch}, extend);
}

// Word right: past the rest of the current word (or run of other signs), then past blanks;
// from the end of a line to the start of the next.
void EditorCore::moveWordRight(bool extend) {
    const Position here = caret();
    if (lineCount() == 0) {
        moveCaret(here, extend);
        return;
    }
    std::string text = line(here.line);
    int length = static_cast<int>(text.size());
    if (here.ch > length) {
        if (here.line < lineCount()) {
            moveCaret({here.line + 1, 1}, extend);
        } else {
            moveCaret(here, extend);
        }
        return;
    }
    int i = here.ch - 1;
    CharClass kind = classOf(text[static_cast<std::size_t>(i)]);
    if (kind != CharClass::Blank) {
        while (i < length && classOf(text[static_cast<std::size_t>(i)]) == kind) {
            ++i;
        }
    }
    while (i < length && classOf(text[static_cast<std::size_t>(i)]) == CharClass::Blank) {
        ++i;
    }
    moveCaret({here.line, i + 1}, extend);
}

// Word left: back over blanks, then to the start of the word (or run of other signs) before
// them; from the start of a line to the end of the one above.
void EditorCore::moveWordLeft(bool extend) {
    const Position here = caret();
    if (here.ch == 1 || lineCount() == 0) {
        moveLeft(extend);
        return;
    }
    std::string text = line(here.line);
    int i = std::min(here.ch - 1, static_cast<int>(text.size()));
    while (i > 0 && classOf(text[static_cast<std::size_t>(i - 1)]) == CharClass::Blank) {
        --i;
    }
    if (i > 0) {
        CharClass kind = classOf(text[static_cast<std::size_t>(i - 1)]);
        while (i > 0 && classOf(text[static_cast<std::size_t>(i - 1)]) == kind) {
            --i;
        }
    }
    moveCaret({here.line, i + 1}, extend);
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
