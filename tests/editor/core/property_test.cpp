// Seeded random command runs over two panes: after every command the caret, the anchor and the
// lines hold; undoing everything restores the last new text, redoing it all returns.
#include "test_support/command_driver.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace redcode::editor {
namespace {

using test_support::CommandDriver;
using test_support::CommandInput;
using test_support::CommandsPerRun;

// Random commands in bursts of the same one, as a user gives them (a word typed, a run of
// Backspaces), so that runs of changes build up in the histories.
class CommandBursts final : public CommandInput {
public:
    explicit CommandBursts(std::mt19937& random) : random_(random) {}
    std::uint8_t command() override {
        if (random_() % 4 == 0) {
            last_ = static_cast<std::uint8_t>(random_());
        }
        return last_;
    }
    std::uint8_t argument() override { return static_cast<std::uint8_t>(random_()); }

private:
    std::mt19937& random_;
    std::uint8_t last_ = 0;
};

class RandomCommands : public testing::TestWithParam<unsigned> {};

TEST_P(RandomCommands, UndoAllRestoresTheStartAndRedoAllTheEnd) {
    std::mt19937 random(GetParam());
    CommandDriver driver;
    if (GetParam() % 2 == 0) {
        driver.load(0, "start\n\tindented\n\n    blanks\nend");
    }
    driver.load(1, "drop\r\nme");
    driver.pane(1).selectAll();
    // Each round starts both panes from a fresh history, so that every step of it can be taken
    // back. Rounds are cheap, and the rare combinations (a block indent within a run, a drop
    // across lines) need many of them.
    for (int round = 0; round < 50; ++round) {
        if (round > 0) {
            for (int which : {0, 1}) {
                driver.load(which, driver.pane(which).wholeText());
            }
        }
        CommandBursts in(random);
        for (int i = 0; i < CommandsPerRun; ++i) {
            driver.runNext(in);
            for (int which : {0, 1}) {
                ASSERT_EQ(driver.pane(which).checkInvariants(), "")
                    << "round " << round << ", command " << i << ", pane " << which;
            }
        }
        ASSERT_EQ(driver.historyFault(), "") << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommands, testing::Values(1u, 2u, 3u, 4u, 2024u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

} // namespace
} // namespace redcode::editor
