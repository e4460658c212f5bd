// Caret movement, selection, the view's top line and bookmarks.
#include "test_support/core_builders.h"
#include "test_support/named_cases.h"

#include <functional>

#include <gtest/gtest.h>

namespace redcode::editor {
namespace {

using redcode::test_support::kCaseName;
using redcode::test_support::NamedCase;
using test_support::Lines;
using test_support::linesOf;
using test_support::setLines;

// A row gives the text, the caret before, one movement and the caret expected after it. Positions
// count lines and characters from 1, so the caret after the last character of "ab" is at character
// 3. The movement is a callable and not a method pointer, so that a row can pass a page size or
// make two calls.
struct MoveCase : NamedCase {
    Lines lines;
    Position from;
    std::function<void(EditorCore&)> move;
    Position to;
};

class MovingTheCaret : public testing::TestWithParam<MoveCase> {};

// The caret is placed without extending, so a selection found at the end could only have come from
// the movement itself.
TEST_P(MovingTheCaret, LandsWhereExpected) {
    const MoveCase& c = GetParam();
    EditorCore core;
    setLines(core, c.lines);
    core.setCaret(c.from);
    c.move(core);
    EXPECT_EQ(core.caret(), c.to);
    EXPECT_FALSE(core.hasSelection());
}

// A method pointer carries no default arguments, so the flag for extending must be passed here.
// Two steps matter where the second depends on the first: End goes further when repeated, and Down
// must remember its column across a short line.
void twice(EditorCore& core, void (EditorCore::*move)(bool)) {
    (core.*move)(false);
    (core.*move)(false);
}

// Longer than the caret can go, so in the rows that use it the limit stops the caret and not the
// end of the line.
const std::string LongLine(2000, 'w');

// End in "x   " stops at 2, just after the x; pressed again it goes to 5, after the four
// characters. On a line of blanks there is no such x, so it goes to 1. Right from 3 to 4 on "ab"
// shows that the caret may stand beyond the text and does not wrap. Down from column 3 onto "\tx"
// falls inside the tab's width and lands on the tab itself, character 1. In "mov.i" the dot is a
// stop of its own: word right goes from 1 to 4, then to 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovingTheCaret,
    testing::Values(
        MoveCase{
            "EndStopsAfterTheLastNonBlank", {"x   "}, {1, 1}, [](auto& c) { c.moveEnd(); }, {1, 2}},
        MoveCase{"SecondEndGoesToTheVeryEnd",
                 {"x   "},
                 {1, 1},
                 [](auto& c) { twice(c, &EditorCore::moveEnd); },
                 {1, 5}},
        MoveCase{"EndOnABlankLine", {" \t"}, {1, 2}, [](auto& c) { c.moveEnd(); }, {1, 1}},
        MoveCase{"EndOnALongLineStopsAtTheLimit",
                 {LongLine},
                 {1, 1},
                 [](auto& c) { twice(c, &EditorCore::moveEnd); },
                 {1, MaxCaretChar}},
        MoveCase{"HomeFromBeyondTheEnd", {"ab"}, {1, 9}, [](auto& c) { c.moveHome(); }, {1, 1}},
        MoveCase{"RightAtTheEndStaysOnTheLine",
                 {"ab", "cd"},
                 {1, 3},
                 [](auto& c) { c.moveRight(); },
                 {1, 4}},
        MoveCase{"RightStopsAtTheLimit",
                 {LongLine},
                 {1, MaxCaretChar},
                 [](auto& c) { c.moveRight(); },
                 {1, MaxCaretChar}},
        MoveCase{
            "LeftAtColumnOneGoesUp", {"abc", "d"}, {2, 1}, [](auto& c) { c.moveLeft(); }, {1, 4}},
        MoveCase{"LeftAtTextStartStays", {"abc"}, {1, 1}, [](auto& c) { c.moveLeft(); }, {1, 1}},
        MoveCase{"DownKeepsTheColumnBeyondShortLines",
                 {"abcdef", "a", "abcdef"},
                 {1, 6},
                 [](auto& c) { twice(c, &EditorCore::moveDown); },
                 {3, 6}},
        MoveCase{"DownIntoATabKeepsTheScreenColumn",
                 {"abcdef", "\tx"},
                 {1, 3},
                 [](auto& c) { c.moveDown(); },
                 {2, 1}},
        MoveCase{"DownOnTheLastLineStays", {"ab"}, {1, 2}, [](auto& c) { c.moveDown(); }, {1, 2}},
        MoveCase{"UpAboveTheFirstLineStays", {"ab"}, {1, 2}, [](auto& c) { c.moveUp(); }, {1, 2}},
        MoveCase{"WordRightSkipsWordThenBlanks",
                 {"mov.i  #1, $2"},
                 {1, 1},
                 [](auto& c) { c.moveWordRight(); },
                 {1, 4}},
        MoveCase{"WordRightOverSigns",
                 {"mov.i  #1, $2"},
                 {1, 4},
                 [](auto& c) { c.moveWordRight(); },
                 {1, 5}},
        MoveCase{
            "WordRightFromBlanks", {"a   b"}, {1, 2}, [](auto& c) { c.moveWordRight(); }, {1, 5}},
        MoveCase{"WordRightAtLineEndGoesToNextLine",
                 {"ab", "cd"},
                 {1, 3},
                 [](auto& c) { c.moveWordRight(); },
                 {2, 1}},
        MoveCase{"WordLeftSkipsBlanksThenWord",
                 {"jmp  loop"},
                 {1, 6},
                 [](auto& c) { c.moveWordLeft(); },
                 {1, 1}},
        MoveCase{"WordLeftFromBeyondTheEnd",
                 {"add x"},
                 {1, 12},
                 [](auto& c) { c.moveWordLeft(); },
                 {1, 5}},
        MoveCase{"WordLeftAtLineStartGoesUp",
                 {"ab", "cd"},
                 {2, 1},
                 [](auto& c) { c.moveWordLeft(); },
                 {1, 3}},
        MoveCase{"TextEnd", {"ab", "cde"}, {1, 1}, [](auto& c) { c.moveToTextEnd(); }, {2, 4}},
        MoveCase{"TextStart", {"ab", "cde"}, {2, 2}, [](auto& c) { c.moveToTextStart(); }, {1, 1}},
        MoveCase{"PageDownStopsAtTheLastLine",
                 {"a", "b", "c"},
                 {1, 1},
                 [](auto& c) { c.pageDown(10); },
                 {3, 1}}),
    kCaseName);

// The flag says whether to extend, so the same row can drive both the plain core and the extending
// one.
struct ExtendCase : NamedCase {
    std::function<void(EditorCore&, bool)> move;
};

class ExtendingTheSelection : public testing::TestWithParam<ExtendCase> {};

// Extending lands the caret where the plain movement does and keeps the anchor behind.
TEST_P(ExtendingTheSelection, KeepsTheAnchorWhereTheCaretStarted) {
    const Lines lines{"first line", "\tsecond  line", "3rd", "fourth line here"};
    // Character 4 is the "c" of "second", with text on both sides and lines above and below, so
    // there is room to move in every direction. The tab in front makes screen columns differ from
    // character numbers.
    const Position start{2, 4};
    EditorCore plain;
    EditorCore extended;
    setLines(plain, lines);
    setLines(extended, lines);
    plain.setCaret(start);
    extended.setCaret(start);
    GetParam().move(plain, false);
    GetParam().move(extended, true);
    EXPECT_EQ(extended.caret(), plain.caret());
    EXPECT_EQ(extended.anchor(), start);
    // Without this check a movement that did nothing would pass, because the caret and anchor
    // would both still be at the start.
    EXPECT_NE(extended.caret(), start) << "the case should move the caret";
}

INSTANTIATE_TEST_SUITE_P(
    EveryMovement, ExtendingTheSelection,
    testing::Values(ExtendCase{"Left", [](auto& c, bool e) { c.moveLeft(e); }},
                    ExtendCase{"Right", [](auto& c, bool e) { c.moveRight(e); }},
                    ExtendCase{"Up", [](auto& c, bool e) { c.moveUp(e); }},
                    ExtendCase{"Down", [](auto& c, bool e) { c.moveDown(e); }},
                    ExtendCase{"Home", [](auto& c, bool e) { c.moveHome(e); }},
                    ExtendCase{"End", [](auto& c, bool e) { c.moveEnd(e); }},
                    ExtendCase{"WordLeft", [](auto& c, bool e) { c.moveWordLeft(e); }},
                    ExtendCase{"WordRight", [](auto& c, bool e) { c.moveWordRight(e); }},
                    ExtendCase{"PageUp", [](auto& c, bool e) { c.pageUp(1, e); }},
                    ExtendCase{"PageDown", [](auto& c, bool e) { c.pageDown(2, e); }},
                    ExtendCase{"TextStart", [](auto& c, bool e) { c.moveToTextStart(e); }},
                    ExtendCase{"TextEnd", [](auto& c, bool e) { c.moveToTextEnd(e); }},
                    ExtendCase{"Click",
                               [](auto& c, bool e) {
                                   c.setCaret({4, 30}, e);
                               }}),
    kCaseName);

TEST(MovingTheCaret, EveryMovementCanExtendTheSelection) {
    EditorCore core;
    setLines(core, {"alpha beta", "gamma"});
    core.setCaret({1, 1});
    core.moveWordRight(true);
    // Word right has put the caret at character 7, before "beta". Going down keeps 7, although
    // "gamma" ends at 6, so the selected text below stops at the line's end and gains no padding.
    core.moveDown(true);
    EXPECT_EQ(core.anchor(), (Position{1, 1}));
    EXPECT_EQ(core.caret(), (Position{2, 7}));
    EXPECT_EQ(core.selectedText(), "alpha beta\r\ngamma");
    // A movement without the flag drops the selection.
    core.moveLeft();
    EXPECT_FALSE(core.hasSelection());
}

TEST(MovingTheCaret, PagesMoveCaretAndViewTogether) {
    EditorCore core;
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "line\n";
    }
    core.loadBytes(text); // 101 lines
    core.setCaret({5, 3});
    // The caret and the top line both advance by the page size: 5 becomes 25 and 1 becomes 21.
    core.pageDown(20);
    EXPECT_EQ(core.caret(), (Position{25, 3}));
    EXPECT_EQ(core.topLine(), 21);
    for (int i = 0; i < 10; ++i) {
        core.pageDown(20);
    }
    EXPECT_EQ(core.caret().line, 101);
    EXPECT_EQ(core.topLine(), 82); // the last line at the bottom of the view
    core.pageUp(20, true);
    EXPECT_EQ(core.caret().line, 81);
    EXPECT_EQ(core.topLine(), 62);
    EXPECT_TRUE(core.hasSelection());
}

TEST(MovingTheCaret, ScrollingBringsTheCaretIntoView) {
    EditorCore core;
    core.loadBytes(std::string(50, '\n'));
    core.setCaret({40, 70});
    // In a view of 10 lines by 30 columns the caret ends up on the last line and column shown: 40
    // - 10 + 1 = 31 and 70 - 30 + 1 = 41. Going back, the caret's own line and column become the
    // first ones shown.
    core.scrollCaretIntoView(10, 30);
    EXPECT_EQ(core.topLine(), 31);
    EXPECT_EQ(core.leftColumn(), 41);
    core.setCaret({2, 1});
    core.scrollCaretIntoView(10, 30);
    EXPECT_EQ(core.topLine(), 2);
    EXPECT_EQ(core.leftColumn(), 1);
}

TEST(Selecting, SelectAllCoversTheWholeTextWithTheCaretAtItsEnd) {
    EditorCore core;
    setLines(core, {"ab", "cd"});
    // The caret already stands where selecting everything will leave it, so the anchor must be set
    // even though the caret does not move.
    core.moveToTextEnd();
    core.selectAll();
    EXPECT_EQ(core.selectedText(), "ab\r\ncd");
    EXPECT_EQ(core.caret(), (Position{2, 3}));
    EXPECT_EQ(core.anchor(), (Position{1, 1}));
}

// On a last line longer than the caret's limit the caret shows at the limit, the selection
// still holds every character, and Shift moves it from where it shows.
TEST(Selecting, SelectAllOnALongLastLinePutsTheCaretAtItsLimit) {
    // The lengths lie on both sides of the limit. Up to 1024 characters the caret fits after the
    // last one; from 1025 it is held back at the limit.
    const std::vector<std::pair<int, int>> lengthAndCaret{
        {1020, 1021}, {1024, 1025}, {1025, MaxCaretChar}, {1030, MaxCaretChar}};
    for (const auto& [length, caretCh] : lengthAndCaret) {
        SCOPED_TRACE("a last line of " + std::to_string(length));
        const std::string last(static_cast<std::size_t>(length), 'w');
        const std::string whole = "ab\r\n" + last;
        EditorCore core;
        setLines(core, {"ab", last});
        core.setCaret({2, 1});
        core.selectAll();
        EXPECT_EQ(core.caret(), (Position{2, caretCh}));
        // The first line counts 4, two characters and two for its break. The offset follows the
        // caret as shown, not the end of the selection.
        EXPECT_EQ(core.offset(), 4 + caretCh);
        EXPECT_EQ(core.selectedText(), whole);

        core.moveRight(true); // nowhere further to go: the selection stays whole
        core.moveEnd(true);
        EXPECT_EQ(core.caret(), (Position{2, caretCh}));
        EXPECT_EQ(core.selectedText(), whole);

        core.moveLeft(true);
        EXPECT_EQ(core.caret(), (Position{2, caretCh - 1}));
        // With the caret at caretCh - 1 there are caretCh - 2 characters before it on the last
        // line. For 1020 the caret goes from 1021 to 1020 and 1019 characters stay selected. On a
        // line beyond the limit the hidden tail leaves the selection too.
        EXPECT_EQ(core.selectedText(), whole.substr(0, 4 + static_cast<std::size_t>(caretCh - 2)));

        core.selectAll();
        core.deleteSelection();
        EXPECT_EQ(linesOf(core), Lines{""});
        // Undo has to bring back the selection with its hidden tail, not just the text and the
        // caret.
        core.undo();
        EXPECT_EQ(core.wholeText(), whole);
        EXPECT_EQ(core.selectedText(), whole);
        EXPECT_EQ(core.caret(), (Position{2, caretCh}));

        core.tab(); // indents both lines; the selection grows with them
        EXPECT_EQ(core.selectedText(), "\tab\r\n\t" + last);
        EXPECT_EQ(core.caret(), (Position{2, std::min(caretCh + 1, MaxCaretChar)}));
    }
}

TEST(Selecting, ADoubleClickSelectsTheWordAtTheCaret) {
    EditorCore core;
    setLines(core, {"mov.i  target, 0"});
    // Character 14 is the comma just after "target", and the word before it wins. Character 7 lies
    // in the two blanks, which count as a run of their own. Position 30 is beyond the text and
    // takes the last word.
    const std::vector<std::pair<Position, std::string>> cases{
        {{1, 9}, "target"}, {{1, 14}, "target"}, {{1, 1}, "mov"},
        {{1, 7}, "  "},     {{1, 16}, "0"},      {{1, 30}, "0"}};
    for (const auto& [caret, word] : cases) {
        core.setCaret(caret);
        core.selectWordAtCaret();
        EXPECT_EQ(core.selectedText(), word) << "at " << caret.ch;
    }
}

TEST(Selecting, VirtualSpaceHoldsNoText) {
    EditorCore core;
    setLines(core, {"ab", "cd"});
    core.setSelection({1, 2}, {1, 9});
    EXPECT_EQ(core.selectedText(), "b");
    // Both ends lie beyond "ab", so the selection spans positions but no characters.
    core.setSelection({1, 5}, {1, 9});
    EXPECT_EQ(core.selectedText(), "");
}

TEST(Selecting, ColumnsConvertBothWaysThroughTabs) {
    EditorCore core;
    setLines(core, {"a\tb"});
    // The tab at column 2 reaches to column 4, which puts the "b" at 5. A column far beyond the
    // text is held at the caret's limit, not at the line's end.
    EXPECT_EQ(core.screenColumn({1, 3}), 5);
    EXPECT_EQ(core.positionAtColumn(1, 5), (Position{1, 3}));
    EXPECT_EQ(core.positionAtColumn(1, 3000), (Position{1, MaxCaretChar}));
}

TEST(Bookmarks, SetToggleAndGoTo) {
    EditorCore core;
    setLines(core, {"a", "b", "c"});
    core.setCaret({2, 1});
    core.toggleBookmark(3);
    core.setCaret({3, 2});
    ASSERT_TRUE(core.goToBookmark(3));
    EXPECT_EQ(core.caret(), (Position{2, 1}));
    // Another character on the bookmarked line: toggling compares lines only, so this clears the
    // bookmark and does not move it.
    core.setCaret({2, 2});
    core.toggleBookmark(3); // same line: cleared
    EXPECT_FALSE(core.bookmark(3));
    EXPECT_FALSE(core.goToBookmark(3));
    EXPECT_FALSE(core.goToBookmark(12));
}

TEST(Bookmarks, FollowTheirLineWhenLinesComeAndGoAbove) {
    EditorCore core;
    setLines(core, {"a", "b", "c", "d"});
    core.setCaret({4, 1});
    core.setBookmark(0);
    core.setCaret({1, 2});
    core.newLine();
    EXPECT_EQ(core.bookmark(0)->line, 5);
    core.setSelection({1, 1}, {3, 1});
    core.deleteSelection();
    EXPECT_EQ(core.bookmark(0)->line, 3);
    core.undo();
    EXPECT_EQ(core.bookmark(0)->line, 5);
}

} // namespace
} // namespace redcode::editor
