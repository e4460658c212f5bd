// Undo and redo histories: steps of recorded buffer edits, and the rule that groups them.
#pragma once

#include "editor/core/position.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace redcode::editor {

inline constexpr std::size_t MaxUndo = 1024;

// What a command changed, for deciding whether a change continues the previous step.
enum class ChangeKind {
    Typing,
    LineBreak,
    DeleteBackward,
    DeleteForward,
    DeleteSelection,
    Indent,
    Unindent,
    Paste,
    Drop,
};

// One primitive edit of the text store, enough to apply it again or take it back. Offsets are
// into the CR LF joined text.
struct EditAction {
    enum class Type { Insert, Erase, AddFirstLine };
    Type type = Type::Insert;
    std::size_t offset = 0;
    std::string bytes;
};

struct SelectionState {
    Position anchor;
    Position caret;
};

// Everything one command (or one run of commands of the same kind) changed.
struct UndoStep {
    ChangeKind kind = ChangeKind::Typing;
    std::vector<EditAction> actions;
    SelectionState before;
    SelectionState after;
};

// Adds an action to a step, folding it into the last one where they touch (a typed character
// after the previous one, a Backspace before it), which keeps long runs small. It only saves
// memory: which changes share a step is decided by UndoHistory::joinsTheRun.
void appendAction(UndoStep& step, EditAction action);

class UndoHistory {
public:
    // Records what one command changed: into the last step while it continues the run,
    // otherwise as a step of its own. A new change always empties the redo history.
    void record(UndoStep change);
    // The run ends here: the next change starts a step of its own. Caret movements, undo and
    // redo end it; a new text ends it with clear().
    void endRun() { runOpen_ = false; }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }

    // Move the newest step from one history to the other and return it there.
    const UndoStep& moveToRedo();
    const UndoStep& moveToUndo();

    // Empties both histories and ends the run, for a new text.
    void clear();

private:
    bool joinsTheRun(const UndoStep& change) const;
    static void pushCapped(std::deque<UndoStep>& history, UndoStep step);

    std::deque<UndoStep> undo_;
    std::deque<UndoStep> redo_;
    bool runOpen_ = false; // the last step may still grow
};

} // namespace redcode::editor
