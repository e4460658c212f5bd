// Screen columns versus character positions with tab stops every four columns.
#include "editor/core/columns.h"
#include "test_support/named_cases.h"

#include <string>

#include <gtest/gtest.h>

namespace redcode::editor {
namespace {

using redcode::test_support::kCaseName;
using redcode::test_support::NamedCase;

// Checks the conversions between 1-based character positions and screen columns, then the helpers
// that build and measure indentation. Each row of the table is read in both directions, so it must
// hold a position whose column converts back to it. Columns inside a tab do not convert back, so a
// separate test covers them.
struct ColumnCase : NamedCase {
    std::string line;
    int ch;
    int column;
};

class ScreenColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(ScreenColumns, TabsReachTheNextStopAndVirtualSpaceCountsOne) {
    const ColumnCase& c = GetParam();
    EXPECT_EQ(screenColumn(c.line, c.ch), c.column);
    EXPECT_EQ(charAtColumn(c.line, c.column), c.ch);
}

// In "ab\tc" the tab fills columns 3 and 4, which puts c at column 5. After four characters the
// tab still takes a full stop, columns 5 to 8.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenColumns,
                         testing::Values(ColumnCase{"EmptyLine", "", 1, 1},
                                         ColumnCase{"VirtualSpace", "", 6, 6},
                                         ColumnCase{"AfterATab", "\t", 2, 5},
                                         ColumnCase{"TabAfterTwoCharacters", "ab\tc", 4, 5},
                                         ColumnCase{"TabAfterAFullStop", "abcd\tx", 6, 9},
                                         ColumnCase{"TwoTabs", "\t\tx", 3, 9},
                                         ColumnCase{"VirtualSpaceAfterATab", "a\t", 5, 7}),
                         kCaseName);

// The tab covers columns 2 to 4, and b starts at 5.
TEST(ScreenColumns, AColumnInsideATabGivesTheTab) {
    EXPECT_EQ(charAtColumn("a\tb", 2), 2);
    EXPECT_EQ(charAtColumn("a\tb", 4), 2);
    EXPECT_EQ(charAtColumn("a\tb", 5), 3);
}

TEST(Indentation, IsTabsForFullStopsAndBlanksForTheRest) {
    EXPECT_EQ(indentOfWidth(0), "");
    EXPECT_EQ(indentOfWidth(6), "\t  ");
    EXPECT_EQ(indentOfWidth(8), "\t\t");
    // The tab absorbs the blank before it, so the width is 4, not 5.
    EXPECT_EQ(columnWidth(" \t"), 4);
    EXPECT_EQ(columnWidth("  \t "), 5);
}

} // namespace
} // namespace redcode::editor
