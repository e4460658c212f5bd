// The text store against a plain string model: line starts and the bytes read in place stay
// right through many edits.
#include "editor/core/text_store.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace redcode::editor {
namespace {

std::vector<std::size_t> startsOf(const std::string& joined) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = joined.find("\r\n"); i != std::string::npos;
         i = joined.find("\r\n", i + 2)) {
        starts.push_back(i + 2);
    }
    return starts;
}

void expectSameAs(const TextStore& store, const std::string& model) {
    ASSERT_EQ(store.text(), model);
    std::vector<std::size_t> starts = startsOf(model);
    ASSERT_EQ(store.lineCount(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        ASSERT_EQ(store.lineStart(i), starts[i]) << "line " << i;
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
        auto pick = [&]() {
            std::size_t line = random() % starts.size();
            std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : model.size();
            return starts[line] + random() % (end - starts[line] + 1);
        };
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
        ASSERT_TRUE(second.empty() || !first.empty());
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

} // namespace
} // namespace redcode::editor
