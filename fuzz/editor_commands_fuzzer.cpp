// Fuzzes the editor core with a byte string read as commands over two cores: never a crash, the
// caret and the selection stay within their bounds, and undoing everything gives back the text
// as it was after the last whole-text replace or load.
#include "editor/core/editor_core.h"
#include "editor/core/position.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using redcode::editor::EditorCore;
using redcode::editor::Position;

namespace {

// Reads the input a byte at a time; past its end every byte is 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Text() {
        const std::size_t length = Next() % 12;
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>(Next());
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void CheckBounds(const EditorCore& core) {
    const int lastLine = std::max(1, core.lineCount());
    // The caret stops at 1025; the anchor may also stand at the end of a longer line.
    for (const Position end : {core.caret(), core.anchor()}) {
        const int reach = end == core.caret() ? redcode::editor::MaxCaretChar
                                              : std::max(redcode::editor::MaxCaretChar,
                                                         core.lineLength(end.line) + 1);
        if (end.line < 1 || end.line > lastLine || end.ch < 1 || end.ch > reach) {
            std::fprintf(stderr, "out of bounds: %d,%d of %d lines\n", end.line, end.ch,
                         core.lineCount());
            std::abort();
        }
    }
}

void Run(EditorCore& core, EditorCore& other, std::uint8_t command, Bytes& in,
         std::string& baseline) {
    const bool extend = (command & 0x40) != 0;
    switch (command % 32) {
    case 0:
        core.typeChar(static_cast<char>(in.Next()));
        break;
    case 1:
        core.newLine();
        break;
    case 2:
        core.tab();
        break;
    case 3:
        core.shiftTab();
        break;
    case 4:
        core.backspace();
        break;
    case 5:
        core.deleteForward();
        break;
    case 6:
        core.moveLeft(extend);
        break;
    case 7:
        core.moveRight(extend);
        break;
    case 8:
        core.moveUp(extend);
        break;
    case 9:
        core.moveDown(extend);
        break;
    case 10:
        core.moveHome(extend);
        break;
    case 11:
        core.moveEnd(extend);
        break;
    case 12:
        core.moveWordLeft(extend);
        break;
    case 13:
        core.moveWordRight(extend);
        break;
    case 14:
        core.pageUp(1 + in.Next() % 40, extend);
        break;
    case 15:
        core.pageDown(1 + in.Next() % 40, extend);
        break;
    case 16:
        core.moveToTextStart(extend);
        break;
    case 17:
        core.moveToTextEnd(extend);
        break;
    case 18:
        core.selectAll();
        break;
    case 19:
        core.setCaret({1 + in.Next() % 40, 1 + in.Next() * 5}, extend);
        break;
    case 20:
        core.replaceSelection(in.Text());
        break;
    case 21:
        core.deleteSelection();
        break;
    case 22:
        core.dropSelection(other, {1 + in.Next() % 40, 1 + in.Next() % 80}, extend);
        break;
    case 23:
        core.dropSelection(core, {1 + in.Next() % 40, 1 + in.Next() % 80}, extend);
        break;
    case 24:
        core.undo();
        break;
    case 25:
        core.redo();
        break;
    case 26:
        core.replaceText(in.Text());
        baseline = core.wholeText();
        break;
    case 27:
        core.loadBytes(in.Text());
        baseline = core.wholeText();
        break;
    case 28:
        core.toggleInsertMode();
        break;
    case 29:
        core.selectWordAtCaret();
        break;
    case 30:
        core.toggleBookmark(in.Next() % 10);
        break;
    case 31:
        core.goToBookmark(in.Next() % 10);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<EditorCore, 2> cores;
    std::array<std::string, 2> baselines;
    Bytes in(data, size);
    // Few enough commands that neither history reaches its limit and drops its oldest steps.
    for (int count = 0; count < 400 && in.More(); ++count) {
        const std::uint8_t command = in.Next();
        const int which = command >> 7;
        Run(cores[which], cores[1 - which], command, in, baselines[which]);
        CheckBounds(cores[0]);
        CheckBounds(cores[1]);
    }
    for (int which = 0; which < 2; ++which) {
        for (int steps = 0; cores[which].canUndo() && steps < 2048; ++steps)
            cores[which].undo();
        if (cores[which].wholeText() != baselines[which]) {
            std::fprintf(stderr, "undo gave \"%s\", not \"%s\"\n", cores[which].wholeText().c_str(),
                         baselines[which].c_str());
            std::abort();
        }
    }
    return 0;
}
