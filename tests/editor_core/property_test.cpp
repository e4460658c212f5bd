// Seeded random command runs: undoing everything restores the text, redoing it all returns.
#include "core_builders.h"

#include <random>

#include <gtest/gtest.h>

namespace redcode::editor {
namespace {

// The lines must agree with the joined text: a broken line index shows up here first.
void expectConsistent(const EditorCore& core) {
    std::string joined;
    for (int i = 1; i <= core.lineCount(); ++i)
        joined += (i > 1 ? "\r\n" : "") + core.line(i);
    ASSERT_EQ(joined, core.wholeText());
    ASSERT_GE(core.caret().line, 1);
    ASSERT_LE(core.caret().line, std::max(core.lineCount(), 1));
    ASSERT_GE(core.caret().ch, 1);
    ASSERT_LE(core.caret().ch, MaxCaretChar);
}

void runRandomCommand(EditorCore& core, EditorCore& other, std::mt19937& random) {
    auto chance = [&](int n) { return random() % static_cast<unsigned>(n) == 0; };
    bool extend = chance(6);
    switch (random() % 22) {
    case 0:
    case 1:
    case 2:
    case 3:
        core.typeChar("abc xyz\t;:0\x80\xff"[random() % 13]);
        break;
    case 4:
        core.newLine();
        break;
    case 5:
        core.tab();
        break;
    case 6:
        core.shiftTab();
        break;
    case 7:
        core.backspace();
        break;
    case 8:
        core.deleteForward();
        break;
    case 9:
        core.moveLeft(extend);
        break;
    case 10:
        core.moveRight(extend);
        break;
    case 11:
        chance(2) ? core.moveUp(extend) : core.moveDown(extend);
        break;
    case 12:
        chance(2) ? core.moveHome(extend) : core.moveEnd(extend);
        break;
    case 13:
        chance(2) ? core.moveWordLeft(extend) : core.moveWordRight(extend);
        break;
    case 14:
        chance(2) ? core.pageUp(3, extend) : core.pageDown(3, extend);
        break;
    case 15: {
        int line = 1 + static_cast<int>(random() % static_cast<unsigned>(core.lineCount() + 1));
        core.setCaret({line, 1 + static_cast<int>(random() % 12)}, extend);
        break;
    }
    case 16:
        core.replaceSelection(chance(2) ? "p\r\nq\nr" : "paste");
        break;
    case 17:
        core.deleteSelection();
        break;
    case 18: {
        int line = 1 + static_cast<int>(random() % static_cast<unsigned>(core.lineCount() + 1));
        core.dropSelection(core, {line, 1 + static_cast<int>(random() % 8)}, chance(2));
        break;
    }
    case 19:
        core.dropSelection(other, {1, 1 + static_cast<int>(random() % 4)}, false);
        break;
    case 20:
        core.toggleInsertMode();
        break;
    case 21:
        chance(8) ? core.selectAll() : core.moveToTextEnd(extend);
        break;
    }
}

class RandomCommands : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomCommands, UndoAllRestoresTheStartAndRedoAllTheEnd) {
    std::mt19937 random(GetParam());
    EditorCore core;
    EditorCore other;
    other.loadBytes("drop\r\nme");
    other.selectAll();
    if (GetParam() % 2 == 0)
        core.loadBytes("start\n\tindented\n\n    blanks\nend");
    // Each round starts from a fresh history and stays below MaxUndo steps, so that every
    // step of it can be taken back.
    for (int round = 0; round < 8; ++round) {
        if (round > 0)
            core.loadBytes(core.wholeText());
        const std::string before = core.wholeText();
        const int linesBefore = core.lineCount();
        for (int i = 0; i < 400; ++i) {
            runRandomCommand(core, other, random);
            expectConsistent(core);
            if (HasFatalFailure())
                return;
        }
        const std::string after = core.wholeText();
        const int linesAfter = core.lineCount();
        while (core.canUndo())
            core.undo();
        ASSERT_EQ(core.wholeText(), before) << "round " << round;
        ASSERT_EQ(core.lineCount(), linesBefore);
        expectConsistent(core);
        while (core.canRedo())
            core.redo();
        ASSERT_EQ(core.wholeText(), after) << "round " << round;
        ASSERT_EQ(core.lineCount(), linesAfter);
        expectConsistent(core);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommands, ::testing::Values(1u, 2u, 3u, 4u, 2024u));

} // namespace
} // namespace redcode::editor
