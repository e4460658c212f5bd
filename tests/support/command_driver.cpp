// Random command runs over two editor cores: bytes read as commands, and what must hold after
// each.
#include "test_support/command_driver.h"

#include <algorithm>
#include <cstdio>

namespace redcode::test_support {

namespace {

// Lines as C string literals, so that a report shows tabs, NULs and high bytes.
std::string quoted(const Lines& lines) {
    std::string out = "{";
    for (const std::string& line : lines) {
        out += out.size() > 1 ? ", \"" : "\"";
        for (char c : line) {
            auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (u < 0x20 || u >= 0x7F) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", u);
                out += hex;
            } else {
                out += c;
            }
        }
        out += '"';
    }
    return out + "}";
}

} // namespace

std::string CommandInput::text() {
    const std::size_t length = argument() % 12;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += static_cast<char>(argument());
    }
    return text;
}

void CommandDriver::load(int which, std::string_view bytes) {
    checkHistory(which);
    pane(which).loadBytes(bytes);
    tookNewText(which);
}

void CommandDriver::tookNewText(int which) {
    baselines_[static_cast<std::size_t>(which)] = linesOf(pane(which));
}

void CommandDriver::checkHistory(int which) {
    std::string fault = brokenHistory(pane(which), baselines_[static_cast<std::size_t>(which)]);
    if (historyFault_.empty() && !fault.empty()) {
        historyFault_ = "pane " + std::to_string(which) + ": " + fault;
    }
}

std::string CommandDriver::historyFault() {
    checkHistory(0);
    checkHistory(1);
    return historyFault_;
}

void CommandDriver::runNext(CommandInput& in) {
    const std::uint8_t command = in.command();
    const int which = command >> 7;
    EditorCore& core = pane(which);
    EditorCore& other = pane(1 - which);
    const bool extend = (command & 0x40) != 0;
    switch (command % 32) {
    case 0:
        core.typeChar(static_cast<char>(in.argument()));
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
        core.pageUp(1 + in.argument() % 40, extend);
        break;
    case 15:
        core.pageDown(1 + in.argument() % 40, extend);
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
    case 19: // up to column 1276: far beyond the caret's limit too
        core.setCaret({1 + in.argument() % 40, 1 + in.argument() * 5}, extend);
        break;
    case 20:
        core.replaceSelection(in.text());
        break;
    case 21:
        core.deleteSelection();
        break;
    case 22:
        core.dropSelection(other, {1 + in.argument() % 40, 1 + in.argument() % 80}, extend);
        break;
    case 23:
        core.dropSelection(core, {1 + in.argument() % 40, 1 + in.argument() % 80}, extend);
        break;
    case 24:
        core.undo();
        break;
    case 25:
        core.redo();
        break;
    case 26: {
        const std::string text = in.text();
        checkHistory(which);
        core.replaceText(text);
        tookNewText(which);
        break;
    }
    case 27:
        load(which, in.text());
        break;
    case 28:
        core.toggleInsertMode();
        break;
    case 29:
        core.selectWordAtCaret();
        break;
    case 30:
        core.toggleBookmark(in.argument() % 10);
        break;
    case 31:
        core.goToBookmark(in.argument() % 10);
        break;
    }
}

std::string brokenHistory(EditorCore& core, const Lines& baseline) {
    while (core.canRedo()) {
        core.redo();
    }
    const Lines end = linesOf(core);
    while (core.canUndo()) {
        core.undo();
    }
    if (linesOf(core) != baseline) {
        return "undoing everything gives " + quoted(linesOf(core)) + ", not " + quoted(baseline);
    }
    if (std::string broken = core.checkInvariants(); !broken.empty()) {
        return "after undoing everything: " + broken;
    }
    while (core.canRedo()) {
        core.redo();
    }
    if (linesOf(core) != end) {
        return "redoing everything gives " + quoted(linesOf(core)) + ", not " + quoted(end);
    }
    return {};
}

} // namespace redcode::test_support
