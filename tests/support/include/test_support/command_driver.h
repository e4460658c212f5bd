// Random command runs over two editor cores: bytes read as commands, and what must hold after
// each. The editor commands fuzzer and the random command test both run them.
#pragma once

#include "editor/core/editor_core.h"
#include "test_support/core_builders.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace redcode::test_support {

using editor::EditorCore;
using editor::Position;

// Fewer commands than a history holds steps: within a run this long no history drops its
// oldest steps, so undoing everything must reach the text it started from.
inline constexpr int CommandsPerRun = 400;

// Where a run's commands come from: the fuzzer's input, or a seeded random generator.
class CommandInput {
public:
    virtual ~CommandInput() = default;
    // The byte that names the next command.
    virtual std::uint8_t command() = 0;
    // A byte of its arguments.
    virtual std::uint8_t argument() = 0;
    // A length below 12, then that many bytes.
    std::string text();
};

// Reads the input a byte at a time; past its end every byte is 0.
class CommandBytes final : public CommandInput {
public:
    CommandBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    std::uint8_t command() override { return next(); }
    std::uint8_t argument() override { return next(); }

private:
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Two panes, so that drops run between them. A command byte picks the pane (bit 7), whether a
// movement extends the selection (bit 6) and the command (bits 0 to 4: every editing command,
// movement, selection, bookmark, undo and redo, paste, drops within and between the panes, and
// replacing or loading the whole text); some commands read their arguments from the bytes
// after it.
class CommandDriver {
public:
    EditorCore& pane(int which) { return panes_[static_cast<std::size_t>(which)]; }
    // Loads a pane's text as a file would be loaded.
    void load(int which, std::string_view bytes);
    // Runs the next command of `in`.
    void runNext(CommandInput& in);
    // The first fault of a pane's history: checked for both panes now, which takes each to
    // the end of its redo history, and before every new text that ended an earlier one.
    // Empty when there is none.
    std::string historyFault();

private:
    // A new text drops the history, so its check comes first.
    void checkHistory(int which);
    void tookNewText(int which);

    std::array<EditorCore, 2> panes_;
    std::array<Lines, 2> baselines_; // what undoing everything gives back: the last new text
    std::string historyFault_;
};

// Redoes everything, undoes everything and redoes everything again: the undo must give back
// `baseline`, and the second redo must end where the first did. Leaves the core at the end of
// its redo history. Returns what broke, or nothing.
std::string brokenHistory(EditorCore& core, const Lines& baseline);

} // namespace redcode::test_support
