// Typing, Enter, Tab, Backspace, Delete, paste and drag and drop on the editor core.
#include "test_support/core_builders.h"
#include "test_support/named_cases.h"

#include <gtest/gtest.h>

namespace redcode::editor {
namespace {

using redcode::test_support::kCaseName;
using redcode::test_support::NamedCase;
using test_support::Lines;
using test_support::linesOf;
using test_support::setLines;
using test_support::typeText;

// Runs single editing operations on a fresh EditorCore and compares the resulting lines, caret,
// selection and undo state with literal values. Most groups are tables: a row holds the starting
// state and the outcome, and one parameterized test loads the lines, places the caret or
// selection, performs the operation and compares. The remaining tests cover sequences, undo and
// limits that do not fit a row. Positions are a 1-based line and character, so a tab counts as
// one, and a caret may stand beyond the end of its line.
struct TypingCase : NamedCase {
    Lines lines;
    Position caret;
    Lines after;
    Position caretAfter;
};

class TypingACharacter : public testing::TestWithParam<TypingCase> {};

TEST_P(TypingACharacter, FillsTheGapBeforeACaretBeyondTheEnd) {
    const TypingCase& c = GetParam();
    EditorCore core;
    setLines(core, c.lines);
    core.setCaret(c.caret);
    core.typeChar('a');
    EXPECT_EQ(linesOf(core), c.after);
    EXPECT_EQ(core.caret(), c.caretAfter);
}

// Only a line without text has its gap made of tabs; after text the gap is blanks.
// "BlankLineRemadeAsTabsAndBlanks" shows the arithmetic: the four characters of the line are 5
// columns wide, and the caret at character 11 stands 6 beyond its end position, so 11 columns must
// be filled. That gives two tabs and three blanks, with the typed character sixth and the caret at
// 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingACharacter,
    testing::Values(TypingCase{"InsideText", {"xy"}, {1, 2}, {"xay"}, {1, 3}},
                    TypingCase{"EmptyLineColumnNine", {""}, {1, 9}, {"\t\ta"}, {1, 4}},
                    TypingCase{"TextLineColumnSeven", {"xy"}, {1, 7}, {"xy    a"}, {1, 8}},
                    TypingCase{
                        "BlankLineRemadeAsTabsAndBlanks", {"  \t "}, {1, 11}, {"\t\t   a"}, {1, 7}},
                    TypingCase{"EmptyLineColumnThree", {""}, {1, 3}, {"  a"}, {1, 4}},
                    TypingCase{"NoLinesAtAll", {}, {1, 1}, {"a"}, {1, 2}},
                    TypingCase{"NoLinesCaretBeyond", {}, {1, 6}, {"\t a"}, {1, 4}}),
    kCaseName);

// X and Y replace b and c, and Z, with nothing left under the caret, is appended. The single undo
// shows that characters typed in a row form one step.
TEST(TypingACharacter, OverwriteReplacesTheCharacterUnderTheCaretOnly) {
    EditorCore core;
    setLines(core, {"abc"});
    core.toggleInsertMode();
    core.setCaret({1, 2});
    typeText(core, "XYZ");
    EXPECT_EQ(linesOf(core), (Lines{"aXYZ"}));
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"abc"}));
}

// The selection "ab" ends before character 3. Replacing it uses up the keystroke, so c is not
// overwritten as well.
TEST(TypingACharacter, InOverwriteModeOverASelectionOnlyReplacesTheSelection) {
    EditorCore core;
    setLines(core, {"abcd"});
    core.setInsertMode(false);
    core.setSelection({1, 1}, {1, 3});
    core.typeChar('X');
    EXPECT_EQ(linesOf(core), (Lines{"Xcd"}));
}

// The selection spans the line break, so what remains of both lines, "he" and "orld", ends up on
// one line around the typed character.
TEST(TypingACharacter, ReplacesTheSelection) {
    EditorCore core;
    setLines(core, {"hello", "world"});
    core.setSelection({1, 3}, {2, 2});
    core.typeChar('_');
    EXPECT_EQ(linesOf(core), (Lines{"he_orld"}));
    EXPECT_EQ(core.caret(), (Position{1, 4}));
}

// The caret cannot pass its limit, so a character typed there would push the next one in front
// of it: it is refused, on a long line and in virtual space, inserting or overwriting.
TEST(TypingACharacter, AtTheCaretsLimitIsRefused) {
    for (bool insert : {true, false}) {
        for (const std::string& text : {std::string(1030, 'x'), std::string("ab")}) {
            SCOPED_TRACE((insert ? "insert, " : "overwrite, ") + std::to_string(text.size()));
            EditorCore core;
            setLines(core, {text});
            core.setInsertMode(insert);
            core.setCaret({1, MaxCaretChar});
            typeText(core, "ab");
            EXPECT_EQ(linesOf(core), (Lines{text}));
            EXPECT_EQ(core.caret(), (Position{1, MaxCaretChar}));
            // A refused character must not leave an empty undo step, nor pad the short line out to
            // the caret.
            EXPECT_FALSE(core.canUndo());
        }
    }
}

// The limit applies to the caret and not to the length of the line, which grows to 1031 characters
// here. The a goes in at character 1024, after 1023 others, which brings the caret to
// MaxCaretChar, 1025, where b is refused.
TEST(TypingACharacter, JustBeforeTheLimitGoesInAndTheNextIsRefused) {
    EditorCore core;
    setLines(core, {std::string(1030, 'x')});
    core.setCaret({1, MaxCaretChar - 1});
    typeText(core, "ab");
    EXPECT_EQ(core.line(1), std::string(1023, 'x') + "a" + std::string(7, 'x'));
    EXPECT_EQ(core.caret(), (Position{1, MaxCaretChar}));
}

struct EnterCase : NamedCase {
    Lines lines;
    Position caret;
    Lines after;
    Position caretAfter;
};

class PressingEnter : public testing::TestWithParam<EnterCase> {};

TEST_P(PressingEnter, CarriesTheIndentation) {
    const EnterCase& c = GetParam();
    EditorCore core;
    setLines(core, c.lines);
    core.setCaret(c.caret);
    core.newLine();
    EXPECT_EQ(linesOf(core), c.after);
    EXPECT_EQ(core.caret(), c.caretAfter);
}

// Splitting inside text rebuilds the indentation by width: six blanks become a tab and two blanks
// in front of "cd". At the end of a line the indentation is copied character for character, so "
// \t " stays as it is. On an empty line no text is added; the caret alone goes to the column of
// the nearest text above, past any empty lines, so two tabs there give character 9 in virtual
// space. At character 1 the whole line moves down and gets no second indentation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressingEnter,
    testing::Values(
        EnterCase{"SixBlanksRemadeAsTabAndBlanks",
                  {"      abcd"},
                  {1, 9},
                  {"      ab", "\t  cd"},
                  {2, 4}},
        EnterCase{"AtEndCopiesIndentationAsItIs", {" \t x"}, {1, 5}, {" \t x", " \t "}, {2, 4}},
        EnterCase{"BeyondEndAddsNoBlanks", {"\tx"}, {1, 9}, {"\tx", "\t"}, {2, 2}},
        EnterCase{"EmptyLineTakesColumnOfNearestTextAbove",
                  {"\t\tx", "", ""},
                  {3, 1},
                  {"\t\tx", "", "", ""},
                  {4, 9}},
        EnterCase{"EmptyLineWithNothingAbove", {""}, {1, 5}, {"", ""}, {2, 1}},
        EnterCase{"AtLineStart", {"  ab"}, {1, 1}, {"", "  ab"}, {2, 1}},
        EnterCase{"NoLinesAtAll", {}, {1, 1}, {"", ""}, {2, 1}}),
    kCaseName);

TEST(PressingTab, IndentsAndUnindentsTwoSelectedWholeLines) {
    EditorCore core;
    setLines(core, {"a", "b", "c"});
    core.setSelection({1, 1}, {3, 1});
    core.tab();
    EXPECT_EQ(linesOf(core), (Lines{"\ta", "\tb", "c"}));
    EXPECT_EQ(core.selectionStart(), (Position{1, 1}));
    EXPECT_EQ(core.selectionEnd(), (Position{3, 1}));
    core.shiftTab();
    EXPECT_EQ(linesOf(core), (Lines{"a", "b", "c"}));
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"\ta", "\tb", "c"}));
}

// A selection that covers the full text of a single line indents it instead of being replaced by a
// tab. The start stays at character 1, so the new tab becomes part of the selection.
TEST(PressingTab, IndentsALineWhoseWholeTextIsSelected) {
    EditorCore core;
    setLines(core, {"abc"});
    core.setSelection({1, 1}, {1, 4});
    core.tab();
    EXPECT_EQ(linesOf(core), (Lines{"\tabc"}));
    EXPECT_EQ(core.selectedText(), "\tabc");
}

// The first argument of setSelection is the anchor, so this selection runs backwards. The inserted
// tab would push the anchor one character to the right, past MaxCaretChar, so it has to be held at
// the limit.
TEST(PressingTab, KeepsASelectionEndInVirtualSpaceWithinTheCaretsReach) {
    EditorCore core;
    setLines(core, {"\t\t"});
    core.setSelection({1, MaxCaretChar}, {1, 1});
    core.tab();
    EXPECT_EQ(linesOf(core), (Lines{"\t\t\t"}));
    EXPECT_EQ(core.anchor(), (Position{1, MaxCaretChar}));
}

// Here only "bc" is selected, part of the line, so the tab replaces it as a typed character would.
TEST(PressingTab, ReplacesASelectionWithinOneLineByATab) {
    EditorCore core;
    setLines(core, {"abcd"});
    core.setSelection({1, 2}, {1, 4});
    core.tab();
    EXPECT_EQ(linesOf(core), (Lines{"a\td"}));
    EXPECT_EQ(core.caret(), (Position{1, 3}));
}

// Unlike a typed character, a tab leaves the b under the caret in place even in overwrite mode.
TEST(PressingTab, InOverwriteModeInsertsATabAndRemovesNothing) {
    EditorCore core;
    setLines(core, {"abc"});
    core.setInsertMode(false);
    core.setCaret({1, 2});
    core.tab();
    EXPECT_EQ(linesOf(core), (Lines{"a\tbc"}));
    EXPECT_EQ(core.caret(), (Position{1, 3}));
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"abc"}));
}

TEST(PressingShiftTab, TakesATabOrUpToFourBlanks) {
    EditorCore core;
    setLines(core, {"\t\tx", "      y", "  z", "w"});
    core.setSelection({1, 2}, {4, 2});
    core.shiftTab();
    EXPECT_EQ(linesOf(core), (Lines{"\tx", "  y", "z", "w"}));
}

struct BackspaceCase : NamedCase {
    Lines lines;
    Position caret;
    Lines after;
    Position caretAfter;
};

class PressingBackspace : public testing::TestWithParam<BackspaceCase> {};

TEST_P(PressingBackspace, RemovesIndentationSmartlyOrOneCharacter) {
    const BackspaceCase& c = GetParam();
    EditorCore core;
    setLines(core, c.lines);
    core.setCaret(c.caret);
    core.backspace();
    EXPECT_EQ(linesOf(core), c.after);
    EXPECT_EQ(core.caret(), c.caretAfter);
}

// Smart removal needs the caret directly before the first text of the line; further left, one
// blank goes. The indentation shrinks to that of the line directly above, and an empty line there
// counts as width 0, whereas Enter looks further up. Where a tab is too wide, blanks make up the
// difference: two tabs are 8 columns and the line above has 6, so one tab goes, leaving 4, and two
// blanks are added, with the caret at character 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressingBackspace,
    testing::Values(BackspaceCase{"BackToTheLineAbove",
                                  {"a", "    b", "        c"},
                                  {3, 9},
                                  {"a", "    b", "    c"},
                                  {3, 5}},
                    BackspaceCase{"EmptyLineAboveCountsAsNone",
                                  {"a", "    b", "", "        c"},
                                  {4, 9},
                                  {"a", "    b", "", "c"},
                                  {4, 1}},
                    BackspaceCase{"BlanksMakeUpWhereATabOvershoots",
                                  {"      a", "\t\tb"},
                                  {2, 3},
                                  {"      a", "\t  b"},
                                  {2, 4}},
                    BackspaceCase{
                        "InsideIndentationDeletesOne", {"    x"}, {1, 3}, {"   x"}, {1, 2}},
                    BackspaceCase{"OneCharacter", {"abc"}, {1, 3}, {"ac"}, {1, 2}},
                    BackspaceCase{"ColumnOneJoins", {"ab", "cd"}, {2, 1}, {"abcd"}, {1, 3}},
                    BackspaceCase{"StartOfTextDoesNothing", {"ab"}, {1, 1}, {"ab"}, {1, 1}},
                    BackspaceCase{"BeyondTheEndOnlyMoves", {"ab"}, {1, 6}, {"ab"}, {1, 5}}),
    kCaseName);

// There is no expected caret here because deleting forward must leave it where it was, even when
// the line is padded.
struct DeleteCase : NamedCase {
    Lines lines;
    Position caret;
    Lines after;
};

class PressingDelete : public testing::TestWithParam<DeleteCase> {};

TEST_P(PressingDelete, DeletesOrJoinsTheNextLineAtTheCaret) {
    const DeleteCase& c = GetParam();
    EditorCore core;
    setLines(core, c.lines);
    core.setCaret(c.caret);
    core.deleteForward();
    EXPECT_EQ(linesOf(core), c.after);
    EXPECT_EQ(core.caret(), c.caret);
}

// With the caret at character 5 of "ab", blanks fill characters 3 and 4 before the next line is
// joined, so its text starts right at the caret. At the end of the last line there is nothing to
// join.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressingDelete,
    testing::Values(DeleteCase{"OneCharacter", {"abc"}, {1, 2}, {"ac"}},
                    DeleteCase{"AtEndJoins", {"ab", "cd"}, {1, 3}, {"abcd"}},
                    DeleteCase{"BeyondEndPadsThenJoins", {"ab", "cd"}, {1, 5}, {"ab  cd"}},
                    DeleteCase{"LastLineEnd", {"ab"}, {1, 3}, {"ab"}}),
    kCaseName);

// The selection starts in virtual space, at character 9 of a two-character line. Unlike
// deleteForward, deleting it adds no padding: the joint falls at the real end of the text,
// character 3.
TEST(DeletingSelections, JoinedLinesLeaveTheCaretAtTheJoint) {
    EditorCore core;
    setLines(core, {"ab", "cdef"});
    core.setSelection({1, 9}, {2, 3});
    core.deleteSelection();
    EXPECT_EQ(linesOf(core), (Lines{"abef"}));
    EXPECT_EQ(core.caret(), (Position{1, 3}));
}

// The pair \r\n counts as one break, so the three breaks give four lines with no empty one among
// them. One undo takes back the whole paste.
TEST(Pasting, SplitsEveryKindOfBreakAndEndsAfterThePastedText) {
    EditorCore core;
    setLines(core, {"[]"});
    core.setCaret({1, 2});
    core.replaceSelection("a\nb\rc\r\nd");
    EXPECT_EQ(linesOf(core), (Lines{"[a", "b", "c", "d]"}));
    EXPECT_EQ(core.caret(), (Position{4, 2}));
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"[]"}));
}

// The explicit length is needed because a string built from the bare literal would stop at its
// leading NUL and be empty.
TEST(Pasting, BeyondTheEndPadsWithBlanksAndKeepsNul) {
    EditorCore core;
    setLines(core, {"x"});
    core.setCaret({1, 4});
    core.replaceSelection(std::string("\0y", 2));
    EXPECT_EQ(linesOf(core), (Lines{std::string("x  \0y", 5)}));
}

// Copied lines are joined with \r\n, whereas pasting accepts other breaks too. The text must be
// read before replaceSelection, which removes it.
TEST(Pasting, ReplacesTheSelectionAndCopiesItOutFirst) {
    EditorCore core;
    setLines(core, {"one", "two", "three"});
    core.setSelection({1, 2}, {3, 3});
    EXPECT_EQ(core.selectedText(), "ne\r\ntwo\r\nth");
    core.replaceSelection("--");
    EXPECT_EQ(linesOf(core), (Lines{"o--ree"}));
}

// The target is given in positions before the drop, the selection in positions after it. The two
// differ when a move takes text away in front of the target on the same line.
struct DropCase : NamedCase {
    Position target;
    bool move;
    Lines after;
    Position selectionStart;
    Position selectionEnd;
};

class DroppingInOnePane : public testing::TestWithParam<DropCase> {};

// The selection is "cd" of line 1.
TEST_P(DroppingInOnePane, MovesOrCopiesAndSelectsTheDroppedText) {
    const DropCase& c = GetParam();
    EditorCore core;
    setLines(core, {"abcdef", "ghij"});
    core.setSelection({1, 3}, {1, 5});
    EXPECT_EQ(core.dropSelection(core, c.target, c.move), true);
    EXPECT_EQ(linesOf(core), c.after);
    EXPECT_EQ(core.selectionStart(), c.selectionStart);
    EXPECT_EQ(core.selectionEnd(), c.selectionEnd);
    // One undo takes back both the removal and the insertion, and selects the original text again.
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"abcdef", "ghij"}));
    EXPECT_EQ(core.selectedText(), "cd");
}

// In "MoveLaterOnSameLine" the target is character 7, but removing the two characters of "cd"
// before it shifts it to 5, so the dropped text occupies 5 and 6. In "MoveBeyondEnd" two blanks
// fill characters 5 and 6 of "ghij" so that the text starts exactly at the target.
INSTANTIATE_TEST_SUITE_P(
    Cases, DroppingInOnePane,
    testing::Values(
        DropCase{"MoveLater", {2, 3}, true, {"abef", "ghcdij"}, {2, 3}, {2, 5}},
        DropCase{"MoveEarlierOnSameLine", {1, 1}, true, {"cdabef", "ghij"}, {1, 1}, {1, 3}},
        DropCase{"MoveLaterOnSameLine", {1, 7}, true, {"abefcd", "ghij"}, {1, 5}, {1, 7}},
        DropCase{"MoveBeyondEnd", {2, 7}, true, {"abef", "ghij  cd"}, {2, 7}, {2, 9}},
        DropCase{"Copy", {2, 1}, false, {"abcdef", "cdghij"}, {2, 1}, {2, 3}}),
    kCaseName);

TEST(DroppingInOnePane, IntoTheSelectionItselfDoesNothing) {
    EditorCore core;
    setLines(core, {"abcdef"});
    core.setSelection({1, 2}, {1, 5});
    EXPECT_FALSE(core.dropSelection(core, {1, 3}, true));
    EXPECT_EQ(linesOf(core), (Lines{"abcdef"}));
    EXPECT_FALSE(core.canUndo());
}

// Both ends count as inside for a move: putting the text back there would change nothing, so the
// drop reports false and records no undo step.
TEST(DroppingInOnePane, AMoveToEitherEndOfItsOwnSelectionDoesNothing) {
    for (Position target : {Position{1, 2}, Position{2, 3}}) {
        SCOPED_TRACE(target.ch);
        EditorCore core;
        setLines(core, {"abcdef", "ghij"});
        core.setSelection({1, 2}, {2, 3});
        EXPECT_FALSE(core.dropSelection(core, target, true));
        EXPECT_EQ(linesOf(core), (Lines{"abcdef", "ghij"}));
        EXPECT_FALSE(core.canUndo());
    }
}

TEST(DroppingInOnePane, ALineBreakMovedBeyondTheCaretsReachLeavesTheCaretWithinIt) {
    EditorCore core;
    setLines(core, {std::string(1000, 'a'), ""});
    core.setSelection({1, 1001}, {2, 1});
    // Moving the break to line 2 joins the lines first: it lands at character 1070 of line 1.
    ASSERT_TRUE(core.dropSelection(core, {2, 70}, true));
    EXPECT_EQ(linesOf(core), (Lines{std::string(1000, 'a') + std::string(69, ' '), ""}));
    // The anchor may stand beyond the caret's limit here: it marks where the dropped break begins,
    // after 1000 letters and 69 blanks.
    EXPECT_EQ(core.anchor(), (Position{1, 1070}));
    core.deleteSelection();
    EXPECT_EQ(linesOf(core), (Lines{std::string(1000, 'a') + std::string(69, ' ')}));
    // Deleting the break would leave the caret at character 1070. It is held at the limit instead,
    // and the anchor must follow, or text would remain selected.
    EXPECT_EQ(core.caret(), (Position{1, MaxCaretChar}));
    EXPECT_EQ(core.anchor(), core.caret());
}

// The receiving core is the one called, and the source is passed in. The copy leaves the source's
// selection in place, so the second drop can move the same text. A move changes both cores but is
// recorded in each separately: undoing it in the receiver does not bring the line back to the
// source, which needs its own undo.
TEST(DroppingBetweenPanes, CopiesOrMovesAsOneStepInTheReceiver) {
    EditorCore assembly;
    EditorCore main;
    setLines(assembly, {"MOV 0, 1", "DAT 0"});
    setLines(main, {"; x"});
    assembly.setSelection({1, 1}, {2, 1});
    ASSERT_TRUE(main.dropSelection(assembly, {1, 4}, false));
    EXPECT_EQ(linesOf(main), (Lines{"; xMOV 0, 1", ""}));
    EXPECT_EQ(linesOf(assembly), (Lines{"MOV 0, 1", "DAT 0"}));
    EXPECT_EQ(main.undoCount(), 1u);

    ASSERT_TRUE(main.dropSelection(assembly, {2, 1}, true));
    EXPECT_EQ(linesOf(assembly), (Lines{"DAT 0"}));
    EXPECT_EQ(linesOf(main), (Lines{"; xMOV 0, 1", "MOV 0, 1", ""}));
    main.undo();
    EXPECT_EQ(linesOf(main), (Lines{"; xMOV 0, 1", ""}));
    assembly.undo();
    EXPECT_EQ(linesOf(assembly), (Lines{"MOV 0, 1", "DAT 0"}));
}

// The drop has to create the first line, padded with two blanks up to character 3. Undo must
// return to no lines at all, which is not the same as one empty line.
TEST(DroppingBetweenPanes, IntoAPaneWithoutLines) {
    EditorCore source;
    EditorCore empty;
    setLines(source, {"abc"});
    source.selectAll();
    ASSERT_TRUE(empty.dropSelection(source, {1, 3}, false));
    EXPECT_EQ(linesOf(empty), (Lines{"  abc"}));
    empty.undo();
    EXPECT_EQ(empty.lineCount(), 0);
}

} // namespace
} // namespace redcode::editor
