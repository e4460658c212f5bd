// Undo and redo histories: steps of recorded buffer edits, and the rule that groups them.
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

// One undo step takes back a whole run of consecutive changes of the same kind: characters
// typed in a row (a typed tab among them), Enters in a row, a run of Backspaces, a run of
// Deletes. A change of another kind ends the run; so does a caret movement, an undo, a redo or
// a load between two changes (endRun). A change that begins by replacing a selection starts a
// run of its own, and the other kinds of change are a step each.
bool UndoHistory::joinsTheRun(const UndoStep& change) const {
    if (!runOpen_ || undo_.empty() || undo_.back().kind != change.kind) {
        return false;
    }
    const bool replacesSelection = change.before.anchor != change.before.caret;
    switch (change.kind) {
    case ChangeKind::Typing:
    case ChangeKind::LineBreak:
    case ChangeKind::DeleteBackward:
    case ChangeKind::DeleteForward:
        return !replacesSelection;
    case ChangeKind::DeleteSelection:
    case ChangeKind::Indent:
    case ChangeKind::Unindent:
    case ChangeKind::Paste:
    case ChangeKind::Drop:
        return false;
    }
    return false;
}

void UndoHistory::record(UndoStep change) {
    redo_.clear();
    if (joinsTheRun(change)) {
        UndoStep& last = undo_.back();
        for (EditAction& action : change.actions) {
            appendAction(last, std::move(action));
        }
        last.after = change.after;
    } else {
        pushCapped(undo_, std::move(change));
    }
    runOpen_ = true;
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
    runOpen_ = false;
}

void UndoHistory::pushCapped(std::deque<UndoStep>& history, UndoStep step) {
    history.push_back(std::move(step));
    if (history.size() > MaxUndo) {
        history.pop_front(); // the oldest step goes
    }
}

} // namespace redcode::editor
