// Undo and redo histories: steps of recorded buffer edits, and the rule that merges runs.
#include "editor/core/undo_history.h"

#include <utility>

namespace redcode::editor {

void appendAction(UndoStep& step, EditAction action) {
    if (!step.actions.empty()) {
        EditAction& last = step.actions.back();
        using Type = EditAction::Type;
        if (last.type == Type::Insert && action.type == Type::Insert &&
            action.offset == last.offset + last.bytes.size()) {
            last.bytes += action.bytes;
            return;
        }
        if (last.type == Type::Erase && action.type == Type::Erase) {
            if (action.offset == last.offset) { // Delete key: the text closes up at one place
                last.bytes += action.bytes;
                return;
            }
            if (action.offset + action.bytes.size() == last.offset) { // Backspace
                last.bytes.insert(0, action.bytes);
                last.offset = action.offset;
                return;
            }
        }
    }
    step.actions.push_back(std::move(action));
}

bool continuesRun(const UndoStep& previous, const UndoStep& next) {
    if (!next.joinable || previous.kind != next.kind)
        return false;
    switch (next.kind) {
    case ChangeKind::Typing:
    case ChangeKind::LineBreak:
    case ChangeKind::DeleteBackward:
    case ChangeKind::DeleteForward:
        return true;
    default:
        return false; // block edits, pastes and drops are each a step of their own
    }
}

void UndoHistory::record(UndoStep step, bool runOpen) {
    redo_.clear();
    if (runOpen && !undo_.empty() && continuesRun(undo_.back(), step)) {
        UndoStep& last = undo_.back();
        for (EditAction& action : step.actions)
            appendAction(last, std::move(action));
        last.after = step.after;
        return;
    }
    pushCapped(undo_, std::move(step));
}

const UndoStep& UndoHistory::moveToRedo() {
    pushCapped(redo_, std::move(undo_.back()));
    undo_.pop_back();
    return redo_.back();
}

const UndoStep& UndoHistory::moveToUndo() {
    pushCapped(undo_, std::move(redo_.back()));
    redo_.pop_back();
    return undo_.back();
}

void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
}

void UndoHistory::pushCapped(std::deque<UndoStep>& history, UndoStep step) {
    history.push_back(std::move(step));
    if (history.size() > MaxUndo)
        history.pop_front(); // the oldest step goes
}

} // namespace redcode::editor
