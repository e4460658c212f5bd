// Loading, saving, replacing and reading the whole text; the caret offset and gutter digits.
#include "test_support/core_builders.h"
#include "test_support/named_cases.h"

#include <random>

#include <gtest/gtest.h>

namespace redcode::editor {
namespace {

using redcode::test_support::kCaseName;
using redcode::test_support::NamedCase;
using test_support::Lines;
using test_support::linesOf;
using test_support::setLines;

// The saved bytes are a separate field because they differ from the loaded ones when a file mixes
// its breaks: such a file is written back with CR LF throughout.
struct LoadCase : NamedCase {
    std::string bytes;
    Lines lines;
    LineBreakStyle style;
    std::string saved;
};

class LoadingSourceFiles : public testing::TestWithParam<LoadCase> {};

// One load is checked three ways: the split into lines, the style remembered for saving, and the
// bytes that this style produces.
TEST_P(LoadingSourceFiles, SplitsLinesTakesStyleAndSavesBack) {
    const LoadCase& c = GetParam();
    EditorCore core;
    core.loadBytes(c.bytes);
    EXPECT_EQ(linesOf(core), c.lines);
    EXPECT_EQ(core.lineBreakStyle(), c.style);
    EXPECT_EQ(core.savedBytes(), c.saved);
}

// A break at the end of a file begins one more, empty line, so "a\r\nb\r\n" has three. "\n\r" is
// not a pair but two breaks of different kinds, which makes the file mixed. Text without a break
// gets CR LF. Strings holding a NUL are built with an explicit length, as the literal would
// otherwise end there. The byte order mark is split from the "a" because a hex escape would
// swallow that letter as a further digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingSourceFiles,
    testing::Values(
        LoadCase{"EmptyFile", "", {}, LineBreakStyle::CrLf, ""},
        LoadCase{
            "CrLfWithFinalBreak", "a\r\nb\r\n", {"a", "b", ""}, LineBreakStyle::CrLf, "a\r\nb\r\n"},
        LoadCase{"LfOnly", "a\nb", {"a", "b"}, LineBreakStyle::LfOnly, "a\nb"},
        LoadCase{
            "CrOnlyWithFinalBreak", "a\rb\r", {"a", "b", ""}, LineBreakStyle::CrOnly, "a\rb\r"},
        LoadCase{
            "MixedBecomesCrLf", "a\r\nb\nc", {"a", "b", "c"}, LineBreakStyle::CrLf, "a\r\nb\r\nc"},
        LoadCase{
            "LfThenCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}, LineBreakStyle::CrLf, "a\r\n\r\nb"},
        LoadCase{"OnlyCrLf", "\r\n", {"", ""}, LineBreakStyle::CrLf, "\r\n"},
        LoadCase{"SingleLineNoBreak", "abc", {"abc"}, LineBreakStyle::CrLf, "abc"},
        LoadCase{"OnlyLoneCrs", "\r\r", {"", "", ""}, LineBreakStyle::CrOnly, "\r\r"},
        LoadCase{"TabsBlanksNulAndHighBytes",
                 std::string("\t x \0\x80\xff  \n", 10) + "z",
                 {std::string("\t x \0\x80\xff  ", 9), "z"},
                 LineBreakStyle::LfOnly,
                 std::string("\t x \0\x80\xff  \n", 10) + "z"},
        LoadCase{"ByteOrderMarkIsText",
                 "\xef\xbb\xbf"
                 "a",
                 {"\xef\xbb\xbf"
                  "a"},
                 LineBreakStyle::CrLf,
                 "\xef\xbb\xbf"
                 "a"}),
    kCaseName);

TEST(LoadingSourceFiles, EveryByteValueSurvivesWhenBreaksAreOfOneKind) {
    std::string bytes;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) {
            // Leaving out CR makes LF the only break, so nothing is rewritten on saving. It also
            // makes a round 255 bytes long, so a given value falls at a different place in the
            // loader's eight-byte steps in each round.
            if (b != '\r') {
                bytes += static_cast<char>(b);
            }
        }
    }
    EditorCore core;
    core.loadBytes(bytes);
    EXPECT_EQ(core.lineBreakStyle(), LineBreakStyle::LfOnly);
    EXPECT_EQ(core.savedBytes(), bytes);
}

// Random lines joined at every distance from the loader's eight-byte steps: a file with one
// kind of break comes back byte for byte, a file with both CR and LF comes back as CR LF.
TEST(LoadingSourceFiles, RandomBytesRoundTrip) {
    // A fixed seed gives the same files on every run, so a reported round can be repeated.
    std::mt19937 random(99);
    const std::vector<std::string> breaks{"\r\n", "\n", "\r"};
    for (int round = 0; round < 400; ++round) {
        // Every fourth round draws a break anew for each join; the others keep to one kind, chosen
        // by the round number.
        bool mixed = round % 4 == 3;
        std::string bytes;
        // Zero lines gives an empty file, and one line gives a file without breaks.
        int lines = static_cast<int>(random() % 12);
        for (int i = 0; i < lines; ++i) {
            if (i > 0) {
                bytes += breaks[mixed ? random() % 3 : round % 3];
            }
            for (int n = static_cast<int>(random() % 20); n > 0; --n) {
                char c = static_cast<char>(random() % 256);
                // A CR or LF drawn as content becomes a NUL, so that the breaks come only from the
                // joins.
                bytes += c == '\r' || c == '\n' ? '\0' : c;
            }
        }
        EditorCore core;
        core.loadBytes(bytes);
        // Taken from the bytes and not from the mixed flag, since a mixed round may happen to draw
        // one kind only. A pure CR LF file counts as both too, which does no harm because
        // normalizing leaves it as it is.
        bool both = bytes.find('\r') != std::string::npos && bytes.find('\n') != std::string::npos;
        EXPECT_EQ(core.savedBytes(), both ? normalizeLineBreaks(bytes) : bytes)
            << "round " << round;
        EXPECT_EQ(core.wholeText(), normalizeLineBreaks(bytes)) << "round " << round;
    }
}

// The rewrite that a paste and the loader's comparisons rely on, with breaks on both sides of
// the eight-byte steps in which breaks are looked for.
TEST(NormalizingLineBreaks, EveryBreakBecomesCrLfAndNothingElseChanges) {
    // "\r\r\n\n\n\r" holds five breaks: a lone CR, a pair, two LFs and a CR. With "1234567" in
    // front, the CR is the eighth byte and its LF the ninth, so the pair straddles a step and must
    // still count as one break. After "12345678" the CR is the first byte of the next step and the
    // last of the text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"no breaks", "no breaks"},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"\r\r\n\n\n\r", "\r\n\r\n\r\n\r\n\r\n"},
        {"1234567\r\n89abcdef\n", "1234567\r\n89abcdef\r\n"},
        {"12345678\r", "12345678\r\n"},
        {std::string("nul\0\x85\xff\n", 7), std::string("nul\0\x85\xff\r\n", 8)},
    };
    for (const auto& [text, normalized] : cases) {
        // The text is printed with its control characters escaped, so a failure shows which breaks
        // it held.
        EXPECT_EQ(normalizeLineBreaks(text), normalized) << testing::PrintToString(text);
    }
}

TEST(LoadingSourceFiles, LongLinesAreKeptWhole) {
    std::string longLine(5000, 'q');
    EditorCore core;
    core.loadBytes(longLine + "\r\nx");
    // The limit on the caret's character does not limit the text: this line is far longer and
    // keeps its full length.
    EXPECT_EQ(core.lineLength(1), 5000);
    EXPECT_EQ(core.savedBytes(), longLine + "\r\nx");
}

TEST(LoadingSourceFiles, LoadIntoAPaneWithTextResetsCaretViewAndHistory) {
    EditorCore core;
    core.loadBytes("one\r\ntwo\r\nthree");
    core.setCaret({3, 4});
    // Gives the pane a history, so that the checks after the second load have something to find
    // gone.
    core.typeChar('!');
    core.setTopLine(2);
    core.setLeftColumn(7);
    core.setBookmark(1);
    core.loadBytes("x\ny");
    EXPECT_EQ(core.caret(), (Position{1, 1}));
    EXPECT_FALSE(core.hasSelection());
    EXPECT_EQ(core.topLine(), 1);
    EXPECT_EQ(core.leftColumn(), 1);
    EXPECT_FALSE(core.canUndo());
    EXPECT_FALSE(core.bookmark(1));
    // With the history emptied, undo must leave the new text alone; a step from the old text would
    // no longer fit it.
    core.undo();
    EXPECT_EQ(linesOf(core), (Lines{"x", "y"}));
}

TEST(LoadingSourceFiles, StyleSurvivesEditsUntilTheNextLoad) {
    EditorCore core;
    core.loadBytes("a\nb");
    core.setCaret({2, 2});
    core.newLine();
    test_support::typeText(core, "c");
    EXPECT_EQ(core.savedBytes(), "a\nb\nc");
    // Replacing the text keeps the style even though the new text uses CR LF. Only a load sets it
    // again, and "z", having no break, gets CR LF and not the style of the file before.
    core.replaceText("p\r\nq");
    EXPECT_EQ(core.lineBreakStyle(), LineBreakStyle::LfOnly);
    core.loadBytes("z");
    EXPECT_EQ(core.lineBreakStyle(), LineBreakStyle::CrLf);
}

// A pane with one empty line and one with no lines save the same bytes, so loading them again
// gives no lines.
TEST(SavingSourceFiles, OneEmptyLineSavesAsAnEmptyFile) {
    EditorCore core;
    setLines(core, {""});
    EXPECT_EQ(core.lineCount(), 1);
    EXPECT_EQ(core.savedBytes(), "");
}

// The rows expect a different split from loading: a final break begins no further line, and a NUL
// ends the text.
struct ReplaceCase : NamedCase {
    std::string text;
    Lines lines;
};

class ReplacingPaneText : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplacingPaneText, SplitsLikeTheResultPanesNeed) {
    EditorCore core;
    core.replaceText(GetParam().text);
    EXPECT_EQ(linesOf(core), GetParam().lines);
}

// "a\r\n" gives one line here where a load gives two, and a single break gives one empty line.
// With two final breaks only the last is absorbed, leaving "a" and an empty line. In the NUL row
// everything from the NUL on is dropped, the later break included. A NUL in first place leaves no
// lines at all, just like empty text.
INSTANTIATE_TEST_SUITE_P(Cases, ReplacingPaneText,
                         testing::Values(ReplaceCase{"Empty", "", {}},
                                         ReplaceCase{"FinalBreakBeginsNoLine", "a\r\n", {"a"}},
                                         ReplaceCase{"OnlyABreak", "\n", {""}},
                                         ReplaceCase{"LfOnlySameAsCrLf", "a\nb\n", {"a", "b"}},
                                         ReplaceCase{"LoneCr", "a\rb", {"a", "b"}},
                                         ReplaceCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                                         ReplaceCase{"TwoFinalBreaks", "a\r\n\r\n", {"a", ""}},
                                         ReplaceCase{"NulEndsTheText",
                                                     std::string("ab\r\ncd\0ef\r\ngh", 13),
                                                     {"ab", "cd"}},
                                         ReplaceCase{"NulFirst", std::string("\0abc", 4), {}}),
                         kCaseName);

TEST(ReplacingPaneText, EmptiesHistoriesAndResetsCaretViewAndSelection) {
    EditorCore core;
    core.replaceText("old\r\ntext");
    core.setCaret({2, 3});
    test_support::typeText(core, "xy");
    core.undo(); // leaves something to redo as well
    core.setSelection({1, 1}, {2, 2});
    core.setTopLine(2);
    core.replaceText("new");
    EXPECT_FALSE(core.canUndo());
    EXPECT_FALSE(core.canRedo());
    EXPECT_EQ(core.caret(), (Position{1, 1}));
    EXPECT_FALSE(core.hasSelection());
    EXPECT_EQ(core.topLine(), 1);
}

// The caret can move right in a pane without lines, here from 1 to 6. Replacing the text resets
// the caret only if the pane had lines before, so it stays at 6, beyond "abc".
TEST(ReplacingPaneText, APaneWithoutLinesKeepsItsCaret) {
    EditorCore core;
    for (int i = 0; i < 5; ++i) {
        core.moveRight();
    }
    core.replaceText("abc");
    EXPECT_EQ(core.caret(), (Position{1, 6}));
}

// Undoing back to no lines leaves a redo step written for that empty pane; replaying it on the
// replaced text would corrupt it, so the histories go whatever the pane held.
TEST(ReplacingPaneText, StaleRedoFromAnEmptyPaneIsDiscarded) {
    EditorCore core;
    core.typeChar('a');
    // Typing had to create the first line, so undoing it takes the pane back to no lines, not to
    // one empty line.
    core.undo();
    ASSERT_EQ(core.lineCount(), 0);
    ASSERT_TRUE(core.canRedo());
    core.replaceText("xyz");
    EXPECT_FALSE(core.canRedo());
    core.redo();
    EXPECT_EQ(linesOf(core), (Lines{"xyz"}));
}

struct WholeTextCase : NamedCase {
    Lines lines;
    std::string text;
};

class ReadingWholeText : public testing::TestWithParam<WholeTextCase> {};

TEST_P(ReadingWholeText, JoinsLinesWithCrLfAndNothingAfterTheLast) {
    EditorCore core;
    setLines(core, GetParam().lines);
    EXPECT_EQ(core.wholeText(), GetParam().text);
}

// No lines and one empty line both read as "", so this text alone cannot tell them apart; the line
// count can. An empty last line shows as a break at the end.
INSTANTIATE_TEST_SUITE_P(Cases, ReadingWholeText,
                         testing::Values(WholeTextCase{"NoLines", {}, ""},
                                         WholeTextCase{"OneEmptyLine", {""}, ""},
                                         WholeTextCase{"TwoLines", {"abc", "def"}, "abc\r\ndef"},
                                         WholeTextCase{"OneLine", {"abc"}, "abc"},
                                         WholeTextCase{"LastLineEmpty", {"a", ""}, "a\r\n"}),
                         kCaseName);

// The CR style taken from the file affects saving only.
TEST(ReadingWholeText, IsCrLfWhateverTheLoadedBreaks) {
    EditorCore core;
    core.loadBytes("a\rb\r");
    EXPECT_EQ(core.wholeText(), "a\r\nb\r\n");
}

struct OffsetCase {
    Position caret;
    std::int64_t offset;
    // The test's name is built from the caret, so no two rows may share a position.
    std::string name() const {
        return "Line" + std::to_string(caret.line) + "Char" + std::to_string(caret.ch);
    }
    // GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead
    // of the raw bytes.
    friend void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name(); }
};

class CaretOffset : public testing::TestWithParam<OffsetCase> {};

// Four lines: 3 characters, 2 characters, empty, a tab and one more character.
TEST_P(CaretOffset, CountsLinesAboveWithTwoForEachBreak) {
    EditorCore core;
    core.loadBytes("abc\nde\n\n\tf");
    core.setCaret(GetParam().caret);
    EXPECT_EQ(core.offset(), GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(WorkedExample, CaretOffset,
                         testing::Values(OffsetCase{{1, 1}, 1}, OffsetCase{{1, 4}, 4},
                                         OffsetCase{{2, 1}, 6}, OffsetCase{{2, 3}, 8},
                                         OffsetCase{{3, 1}, 10}, OffsetCase{{4, 2}, 13},
                                         OffsetCase{{1, 10}, 10}),
                         [](const auto& info) { return info.param.name(); });

TEST(CaretOffset, EmptyTextCountsOnlyTheCaretPosition) {
    EditorCore core;
    EXPECT_EQ(core.offset(), 1);
    for (int i = 0; i < 5; ++i) {
        core.moveRight();
    }
    EXPECT_EQ(core.caret(), (Position{1, 6}));
    EXPECT_EQ(core.offset(), 6);
}

TEST(CaretOffset, StaysRightAfterEditsFarAboveTheCaret) {
    EditorCore core;
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "line\r\n";
    }
    core.loadBytes(text);
    core.setCaret({2, 1});
    core.typeChar('x');
    core.setCaret({150, 3});
    // 149 lines of six bytes lie above, then one for the typed x and three for the caret: 898.
    EXPECT_EQ(core.offset(), 149 * 6 + 1 + 3);
    core.setCaret({1, 5});
    core.newLine();
    core.setCaret({151, 3});
    EXPECT_EQ(core.offset(), 149 * 6 + 2 + 1 + 3); // the new empty line counts 2
}

struct GutterCase {
    int lines;
    int digits;
    std::string name() const { return "Lines" + std::to_string(lines); }
    friend void PrintTo(const GutterCase& c, std::ostream* os) { *os << c.name(); }
};

class GutterDigits : public testing::TestWithParam<GutterCase> {};

TEST_P(GutterDigits, AreAtLeastTwoAndGrowAtPowersOfTen) {
    EditorCore core;
    std::string text;
    // Starting from 1 gives one break fewer than lines. The final "x" matters for a count of 1,
    // where empty text would load as no lines.
    for (int i = 1; i < GetParam().lines; ++i) {
        text += "\n";
    }
    if (GetParam().lines > 0) {
        text += "x";
    }
    core.loadBytes(text);
    // Confirms the text was built as meant before the digits are judged.
    ASSERT_EQ(core.lineCount(), GetParam().lines);
    EXPECT_EQ(core.gutterDigitCount(), GetParam().digits);
}

INSTANTIATE_TEST_SUITE_P(Cases, GutterDigits,
                         testing::Values(GutterCase{0, 2}, GutterCase{1, 2}, GutterCase{99, 2},
                                         GutterCase{100, 3}, GutterCase{999, 3},
                                         GutterCase{1000, 4}),
                         [](const auto& info) { return info.param.name(); });

TEST(GutterDigits, NarrowAgainWhenTheHundredthLineGoes) {
    EditorCore core;
    // 98 breaks and the "x" make 99 lines, the most that fit two digits. The new line makes it
    // 100, and Backspace joins the two again.
    core.loadBytes(std::string(98, '\n') + "x");
    core.setCaret({99, 2});
    core.newLine();
    EXPECT_EQ(core.gutterDigitCount(), 3);
    core.backspace();
    EXPECT_EQ(core.gutterDigitCount(), 2);
}

} // namespace
} // namespace redcode::editor
