// The text store against a plain string model: line starts and the bytes read in place stay
// right through many edits.
#include "editor/core/text_store.h"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace redcode::editor {
namespace {

// Works out the starts afresh from the whole text, independently of the store. "a\r\n\r\nb" gives
// 0, 3 and 5. Empty text gives one start, so this model cannot stand for a store without lines.
std::vector<std::size_t> startsOf(const std::string& joined) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = joined.find("\r\n"); i != std::string::npos;
         i = joined.find("\r\n", i + 2)) {
        starts.push_back(i + 2);
    }
    return starts;
}

// The asserts here leave only this function, so a caller that must stop has to ask for the failure
// itself.
void expectSameAs(const TextStore& store, const std::string& model) {
    ASSERT_EQ(store.text(), model);
    std::vector<std::size_t> starts = startsOf(model);
    ASSERT_EQ(store.lineCount(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        ASSERT_EQ(store.lineStart(i), starts[i]) << "line " << i;
        // A line ends two bytes before the next start, which leaves out its CR LF; the last line
        // runs to the end of the text.
        std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 2 : model.size();
        ASSERT_EQ(store.line(i), model.substr(starts[i], end - starts[i]));
        ASSERT_EQ(store.lineOf(starts[i]), i);
    }
}

// Edits jump about and cluster, so the held-back shift of line starts moves both ways.
TEST(TextStore, MatchesAStringModelThroughRandomEdits) {
    std::mt19937 random(12345);
    TextStore store;
    store.assign("first\r\nsecond\r\n\r\nfourth", true);
    std::string model = store.text();
    const std::vector<std::string> pieces{"x", "yz", "\r\n", "q\r\nr", "\r\n\r\n", "\t", ""};
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::size_t> starts = startsOf(model);
        // Picks a line and then a place in it, its end included. That never falls between a CR and
        // its LF, where the store refuses an edit.
        auto pick = [&]() {
            std::size_t line = random() % starts.size();
            std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : model.size();
            return starts[line] + random() % (end - starts[line] + 1);
        };
        // About two rounds in three insert, so the text tends to grow; below ten bytes it always
        // inserts.
        if (random() % 3 != 0 || model.size() < 10) {
            std::size_t at = pick();
            const std::string& piece = pieces[random() % pieces.size()];
            store.insert(at, piece);
            model.insert(at, piece);
        } else {
            std::size_t a = pick();
            std::size_t b = pick();
            if (a > b) {
                std::swap(a, b);
            }
            store.erase(a, b - a);
            model.erase(a, b - a);
        }
        expectSameAs(store, model);
        // Any range read in place, whichever side of the gap it lies on.
        const std::size_t from = random() % (model.size() + 1);
        const std::size_t count = random() % (model.size() - from + 1);
        const auto [first, second] = store.textPieces(from, count);
        ASSERT_EQ(std::string(first).append(second), model.substr(from, count));
        // A reader may rely on this: if the first piece is empty, there is nothing in the second.
        ASSERT_TRUE(second.empty() || !first.empty());
        // Stops at the first round that differs; otherwise the later rounds would repeat the
        // failure.
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_EQ(store.wholeText(), model);
    expectSameAs(store, model);
}

TEST(TextStore, NoLinesDiffersFromOneEmptyLine) {
    TextStore store;
    EXPECT_EQ(store.lineCount(), 0u);
    store.addFirstLine();
    EXPECT_EQ(store.lineCount(), 1u);
    EXPECT_EQ(store.lineLength(0), 0u);
    store.insert(0, "a\r\nb");
    EXPECT_EQ(store.lineCount(), 2u);
    // Erasing all the text still leaves one empty line. Only removing that line explicitly returns
    // the store to none.
    store.erase(0, 4);
    EXPECT_EQ(store.lineCount(), 1u);
    store.removeOnlyLine();
    EXPECT_EQ(store.lineCount(), 0u);
}

TEST(TextStore, WritesOtherBreaksOnRequest) {
    TextStore store;
    store.assign("a\r\n\r\nb", true);
    EXPECT_EQ(store.textWithBreaks("\n"), "a\n\nb");
    EXPECT_EQ(store.textWithBreaks("\r"), "a\r\rb");
}

// A call that breaks the store's promises stops a checked build where it happens (a death in
// the test's child) and is refused elsewhere; either way the text stays as it was.
TEST(TextStore, ACallThatBreaksItsPromisesChangesNothing) {
    struct Case {
        const char* name;
        void (*call)(TextStore&);
    };
    // In "abc\r\ndef" the CR is byte 3, the LF byte 4, and the size 8. Adding SIZE_MAX to 2 wraps
    // round to 1, so a range check that merely added the two would let it through. The last two
    // rows each cut a break in half, from either side.
    const Case cases[] = {
        {"insert past the end", [](TextStore& s) { s.insert(99, "x"); }},
        {"insert between CR and LF", [](TextStore& s) { s.insert(4, "x"); }},
        {"insert of a lone LF", [](TextStore& s) { s.insert(0, "x\ny"); }},
        {"erase past the end", [](TextStore& s) { s.erase(5, 99); }},
        {"erase that overflows", [](TextStore& s) { s.erase(2, SIZE_MAX); }},
        {"erase of a CR without its LF", [](TextStore& s) { s.erase(2, 2); }},
        {"erase of an LF without its CR", [](TextStore& s) { s.erase(4, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStore store;
        store.assign("abc\r\ndef", true);
        // In a debug build the call runs in a child process, so this store is not touched. With
        // NDEBUG it runs here, and the comparison below then shows that the refusal changed
        // nothing.
        EXPECT_DEBUG_DEATH(c.call(store), "a call was refused");
        expectSameAs(store, "abc\r\ndef");
    }
    TextStore empty;
    // Offset 0 is refused too while there are no lines: the first line has to be added before text
    // can go in.
    EXPECT_DEBUG_DEATH(empty.insert(0, "x"), "a call was refused");
    EXPECT_EQ(empty.lineCount(), 0u);
}

TEST(GapBuffer, ARangeBeyondTheTextIsRefused) {
    GapBuffer buffer;
    buffer.insert(0, "abcdef");
    // Leaves "adef", four bytes. Both later ranges start inside it but end at 5, one byte too far.
    buffer.erase(1, 2); // the gap now in the middle
    EXPECT_DEBUG_DEATH(buffer.insert(9, "x"), "a call was refused");
    EXPECT_DEBUG_DEATH(buffer.erase(3, 2), "a call was refused");
    EXPECT_DEBUG_DEATH(buffer.pieces(2, 3), "a call was refused");
    EXPECT_EQ(buffer.substr(0, buffer.size()), "adef");
}

} // namespace
} // namespace redcode::editor
