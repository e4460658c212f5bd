// Grouped undo and redo: runs of one kind, caret movements ending runs, history limits.
#include "test_support/core_builders.h"
#include "test_support/named_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace redcode::editor {
namespace {

using redcode::test_support::kCaseName;
using redcode::test_support::NamedCase;
using test_support::Lines;
using test_support::linesOf;
using test_support::setLines;
using test_support::typeText;

// Left then right puts the caret back where it was, so "d" lands directly after "abc" and only the
// movements can keep the two apart. The first undo therefore takes back "d" alone, the second all
// of "abc".
TEST(GroupedUndo, ACaretMovementEndsARunOfTyping) {
    EditorCore core;
    typeText(core, "abc");
    core.moveLeft();
    core.moveRight();
    typeText(core, "d");
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"abc"}));
    core.undo();
    // An empty list, not one empty line: the core started without lines, and undoing the first
    // typing goes back to that.
    EXPECT_EQ(linesOf(core), (Lines{}));
    EXPECT_FALSE(core.canUndo());
}

TEST(GroupedUndo, AnotherKindOfChangeEndsTheRun) {
    EditorCore core;
    setLines(core, {"abcdef"});
    // Columns count from 1, so 7 is the place just after the "f".
    core.setCaret({1, 7});
    // The history grows to three steps: two backspaces taking "f" and "e", the typing of "XY", and
    // the last backspace taking "Y". The later backspace cannot join the first two because the
    // typing lies between them.
    core.backspace();
    core.backspace();
    typeText(core, "XY");
    core.backspace();
    EXPECT_EQ(linesOf(core), (Lines{"abcdX"}));
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"abcdXY"}));
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"abcd"}));
    // One undo brings back both "e" and "f", which shows that the two backspaces were one step.
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"abcdef"}));
}

// The first initializer of a case goes to the NamedCase base. The lines are loaded, the commands
// run on them, and afterOneUndo is the whole text expected after a single undo.
struct RunCase : NamedCase {
    Lines lines;
    std::function<void(EditorCore&)> commands;
    Lines afterOneUndo;
};

class UndoRuns : public testing::TestWithParam<RunCase> {};

TEST_P(UndoRuns, OneUndoTakesBackTheLastRun) {
    const RunCase& c = GetParam();
    EditorCore core;
    // Loading is not an undo step, so the single undo below can only reach what the commands did.
    setLines(core, c.lines);
    c.commands(core);
    core.undo();
    EXPECT_EQ(linesOf(core), c.afterOneUndo);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoRuns,
                         testing::Values(RunCase{"EnterEndsATypingRun",
                                                 {"x"},
                                                 [](EditorCore& core) {
                                                     // After the load the caret stands before the "x", so
                                                     // the text becomes "abx" and the line break falls
                                                     // between "b" and "x".
                                                     typeText(core, "ab");
                                                     core.newLine();
                                                 },
                                                 {"abx"}},
                                         RunCase{"ConsecutiveEntersMerge",
                                                 {"x"},
                                                 [](EditorCore& core) {
                                                     typeText(core, "ab");
                                                     core.newLine();
                                                     // The second line break joins the step of the first
                                                     // but not the typing before it: one undo removes
                                                     // both breaks and leaves "ab" in place.
                                                     core.newLine();
                                                 },
                                                 {"abx"}},
                                         RunCase{"ConsecutiveDeletesMerge",
                                                 {"abcd"},
                                                 [](EditorCore& core) {
                                                     core.deleteForward();
                                                     core.deleteForward();
                                                 },
                                                 {"abcd"}},
                                         RunCase{"ATypedTabJoinsATypingRun",
                                                 {"x"},
                                                 [](EditorCore& core) {
                                                     // Had the tab been a step of its own, one undo would
                                                     // take back only the "b"; getting plain "x" means
                                                     // all three went together.
                                                     typeText(core, "a");
                                                     core.tab();
                                                     typeText(core, "b");
                                                 },
                                                 {"x"}},
                                         // The step left on top after an undo or a redo is
                                         // closed: the next change does not grow it.
                                         RunCase{"UndoEndsTheRun",
                                                 {"x"},
                                                 [](EditorCore& core) {
                                                     typeText(core, "a");
                                                     // Home and one step right bring the caret back
                                                     // behind the "a" but end its run, so "b" becomes a
                                                     // second step. Undoing "b" leaves the step of "a" on
                                                     // top. If "c" grew that step, the final undo would
                                                     // give "x" instead of "ax".
                                                     core.moveHome();
                                                     core.moveRight();
                                                     typeText(core, "b");
                                                     core.undo();
                                                     typeText(core, "c");
                                                 },
                                                 {"ax"}},
                                         RunCase{"RedoEndsTheRun",
                                                 {"x"},
                                                 [](EditorCore& core) {
                                                     // Redo puts the step of "a" back on top of the
                                                     // history. The "b" has to open a new step, or the
                                                     // final undo would take both and leave "x".
                                                     typeText(core, "a");
                                                     core.undo();
                                                     core.redo();
                                                     typeText(core, "b");
                                                 },
                                                 {"ax"}}),
                         kCaseName);

TEST(GroupedUndo, OneCommandIsOneStepAndRestoresCaretAndSelection) {
    EditorCore core;
    setLines(core, {"    x", "y"});
    core.setSelection({2, 2}, {1, 3});
    core.typeChar('Z'); // removes the selection, then types
    EXPECT_EQ(linesOf(core), (Lines{"  Z"}));
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"    x", "y"}));
    EXPECT_EQ(core.anchor(), (Position{2, 2}));
    EXPECT_EQ(core.caret(), (Position{1, 3}));
    core.redo();
    EXPECT_EQ(linesOf(core), (Lines{"  Z"}));
    EXPECT_EQ(core.caret(), (Position{1, 4}));
    EXPECT_FALSE(core.hasSelection());
}

// The removal of "ab" and the typing of "x" and "y" are one step, separate from the typing of "ab"
// before it. Joined to that earlier run, a single undo would leave no lines; with "y" on its own,
// it would leave "x".
TEST(GroupedUndo, TypingAfterReplacingASelectionStartsItsOwnRun) {
    EditorCore core;
    typeText(core, "ab");
    core.setSelection({1, 1}, {1, 3});
    typeText(core, "xy");
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"ab"}));
}

TEST(GroupedUndo, ANewChangeEmptiesRedo) {
    EditorCore core;
    typeText(core, "ab");
    core.undo();
    // Without something to redo here, the check after the typing would pass without proving
    // anything.
    ASSERT_TRUE(core.canRedo());
    typeText(core, "c");
    EXPECT_FALSE(core.canRedo());
}

TEST(TextRevision, ChangesWithTheTextOnly) {
    EditorCore core;
    setLines(core, {"ab"});
    auto revision = core.textRevision();
    core.moveRight();
    core.setSelection({1, 1}, {1, 3});
    core.undo(); // nothing to undo since the load
    EXPECT_EQ(core.textRevision(), revision);
    core.typeChar('x');
    EXPECT_GT(core.textRevision(), revision);
    revision = core.textRevision();
    core.undo();
    // Undo brings back the loaded text, yet the revision rises again instead of returning to its
    // earlier value. A changed revision tells of a change, not of a different text.
    EXPECT_GT(core.textRevision(), revision);
    revision = core.textRevision();
    core.replaceText("new");
    EXPECT_GT(core.textRevision(), revision);
}

// Every change reaches a follower of the text as it happens, undo and redo included, so that it
// can keep its copy of the text right without reading it all again.
TEST(TextChanges, EveryChangeIsReportedWithItsOffsetAndBytes) {
    EditorCore core;
    std::vector<std::string> heard;
    core.onTextChange = [&](const EditorCore::TextChange& change) {
        // An entry reads "offset -removed +inserted", with offsets counted from 0 over the whole
        // text; typing "b" after "a" gives "1 - +b".
        heard.push_back(std::to_string(change.offset) + " -" + std::string(change.removed) + " +" +
                        std::string(change.inserted));
    };
    typeText(core, "ab");
    core.newLine();
    core.backspace();
    core.setSelection({1, 1}, {1, 2});
    core.replaceSelection("xy");
    core.undo();
    core.redo();
    core.replaceText("new");
    // Replacing the selected "a" is heard as two changes, the removal and then the insertion. Undo
    // reports their opposites in reverse order, "xy" out and "a" in, and redo repeats the original
    // two. Replacing the whole text is one change that carries all of the old "xyb" and the new
    // text.
    EXPECT_EQ(heard, (std::vector<std::string>{"0 - +a", "1 - +b", "2 - +\r\n", "2 -\r\n +",
                                               "0 -a +", "0 - +xy", "0 -xy +", "0 - +a", "0 -a +",
                                               "0 - +xy", "0 -xyb +new"}));

    // A follower that reads nothing now hears nothing, and a whole text replaced then is not
    // copied for it; once it reads again, it hears the old text and the new.
    bool reading = false;
    core.textChangesWanted = [&] { return reading; };
    typeText(core, "z");
    core.replaceText("other");
    EXPECT_EQ(heard.size(), 11U);
    reading = true;
    core.loadBytes("last\n");
    // The lone line feed that was loaded is reported as CR LF, the form in which line breaks count
    // towards offsets.
    EXPECT_EQ(heard.back(), "0 -other +last\r\n");

    core.onTextChange = nullptr;
    typeText(core, "z"); // no follower: nothing to tell
    // The eleven entries from before plus the load.
    EXPECT_EQ(heard.size(), 12U);
}

TEST(GroupedUndo, UndoWithNothingToUndoDoesNothing) {
    EditorCore core;
    setLines(core, {"a"});
    core.undo();
    core.redo();
    EXPECT_EQ(linesOf(core), (Lines{"a"}));
}

TEST(GroupedUndo, HistoriesKeepTheNewestMaxUndoSteps) {
    EditorCore core;
    setLines(core, {""});
    // Fifty steps more than the history holds, so the oldest fifty must drop out.
    const int steps = static_cast<int>(MaxUndo) + 50;
    for (int i = 0; i < steps; ++i) {
        core.typeChar('x');
        core.moveHome(); // ends the run, so every character is a step
    }
    EXPECT_EQ(core.undoCount(), MaxUndo);
    while (core.canUndo()) {
        core.undo();
    }
    // The fifty characters whose steps were dropped can no longer be undone and stay in the line.
    EXPECT_EQ(core.lineLength(1), 50);
    // Undone steps move over to redo, which therefore fills up to the same limit.
    EXPECT_EQ(core.redoCount(), MaxUndo);
}

TEST(GroupedUndo, TheFirstLineOfAnEmptyPaneGoesBackToNoLines) {
    EditorCore core;
    // A line break in a pane without lines makes two empty lines at once, and one undo must remove
    // both, not leave one behind.
    core.newLine();
    EXPECT_EQ(core.lineCount(), 2);
    core.undo();
    EXPECT_EQ(core.lineCount(), 0);
    core.redo();
    EXPECT_EQ(linesOf(core), (Lines{"", ""}));
}

} // namespace
} // namespace redcode::editor
