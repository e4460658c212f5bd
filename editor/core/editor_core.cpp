// The editor core's text operations, primitive edits, undo groups, bookmarks and view state.
#include "editor/core/editor_core.h"

#include "editor/core/columns.h"
#include "editor/core/promise.h"

#include <cassert>
#include <cstdio>
#include <utility>

namespace redcode::editor {

// --- The text ---

// A line number outside the text reads as an empty line, so that a view may ask for every row.
std::string EditorCore::line(int line) const {
    if (line < 1 || line > lineCount()) {
        return {};
    }
    return store_.line(static_cast<std::size_t>(line - 1));
}

int EditorCore::lineLength(int line) const {
    if (line < 1 || line > lineCount()) {
        return 0;
    }
    return static_cast<int>(store_.lineLength(static_cast<std::size_t>(line - 1)));
}

// Asked before the old text is copied, so that a large text is not duplicated when nobody wants
// the report. Without a textChangesWanted callback, having onTextChange is enough.
bool EditorCore::reportsTextChanges() const {
    return onTextChange && (!textChangesWanted || textChangesWanted());
}

void EditorCore::replaceText(std::string_view text) {
    // Read before the store changes; afterwards lineCount() would tell about the new text.
    bool held = lineCount() > 0;
    std::optional<std::string> old;
    if (reportsTextChanges()) {
        old = store_.text();
    }
    // The text ends at its first zero byte; without one, find gives npos and substr keeps
    // everything. The line break style stays as it was, unlike in loadBytes.
    store_.assign(text.substr(0, text.find('\0')), false);
    resetAfterNewText(held, old);
}

void EditorCore::loadBytes(std::string_view bytes) {
    bool held = lineCount() > 0;
    std::optional<std::string> old;
    if (reportsTextChanges()) {
        old = store_.text();
    }
    TextStore::BreaksSeen seen = store_.assign(bytes, true);
    lineBreakStyle_ = lineBreakStyleFor(seen.cr, seen.lf);
    resetAfterNewText(held, old);
}

std::string EditorCore::savedBytes() const {
    // The store joins its lines with CR LF, so only the other styles need the breaks rewritten.
    if (lineBreakStyle_ == LineBreakStyle::CrLf) {
        return store_.text();
    }
    return store_.textWithBreaks(lineBreakBytes(lineBreakStyle_));
}

// The histories always go: their records describe the old text, and replaying them on the
// new one would corrupt it, even when the pane held no lines before.
void EditorCore::resetAfterNewText(bool heldLines, const std::optional<std::string>& oldText) {
    ++textRevision_;
    history_.clear();
    bookmarks_.fill(std::nullopt);
    wantedColumn_.reset();
    // A pane that held no lines keeps its caret and scroll position; only the selection is
    // collapsed, below.
    if (heldLines) {
        caret_ = {1, 1};
        topLine_ = 1;
        leftColumn_ = 1;
    }
    anchor_ = caret_;
    if (oldText) {
        // A new text is reported as one change at offset 0: all of the old text out, all of the
        // new text in.
        onTextChange({0, *oldText, store_.wholeText()});
    }
    checkAfterCommand();
}

// --- Positions ---

std::size_t EditorCore::offsetOf(Position position) const {
    // The line must exist, as the index goes to the store unchecked. A position in virtual space
    // counts as the end of its line: character 9 of a 3-character line gives the line's start plus
    // 3.
    auto index = static_cast<std::size_t>(position.line - 1);
    std::size_t length = store_.lineLength(index);
    auto ch = static_cast<std::size_t>(position.ch - 1);
    return store_.lineStart(index) + std::min(ch, length);
}

Position EditorCore::positionOf(std::size_t offset) const {
    std::size_t index = store_.lineOf(offset);
    return {static_cast<int>(index) + 1, static_cast<int>(offset - store_.lineStart(index)) + 1};
}

Position EditorCore::clampToText(Position position) const {
    if (lineCount() == 0) {
        return {1, 1};
    }
    // Only the character is limited; the line number passes through, so callers need a valid one.
    return {position.line, std::min(position.ch, lineLength(position.line) + 1)};
}

Position EditorCore::clampCaret(Position position) const {
    int lastLine = std::max(lineCount(), 1);
    return {std::clamp(position.line, 1, lastLine), std::clamp(position.ch, 1, MaxCaretChar)};
}

int EditorCore::screenColumn(Position position) const {
    if (position.line < 1 || position.line > lineCount()) {
        return position.ch;
    }
    return redcode::editor::screenColumn(line(position.line), position.ch);
}

Position EditorCore::positionAtColumn(int line, int column) const {
    Position position{line, column};
    if (line >= 1 && line <= lineCount()) {
        // May land beyond the end of a short line; clampCaret then holds it to the caret's limit.
        position.ch = charAtColumn(this->line(line), column);
    }
    return clampCaret(position);
}

// --- The rules every command keeps ---

std::string EditorCore::checkInvariants() const {
    return brokenRule(true);
}

// Gives a description of the first broken rule found, or an empty string when all of them hold.
std::string EditorCore::brokenRule(bool wholeText) const {
    auto at = [](Position p) { return std::to_string(p.line) + ":" + std::to_string(p.ch); };
    const int lastLine = std::max(lineCount(), 1);
    const Position shown = caret();
    if (shown.line < 1 || shown.line > lastLine || shown.ch < 1 || shown.ch > MaxCaretChar) {
        return "caret at " + at(shown) + " of " + std::to_string(lineCount()) + " lines";
    }
    // Either end of the selection may reach the end of a line longer than the caret's limit.
    for (const Position end : {selectionStart(), selectionEnd()}) {
        const int reach = std::max(MaxCaretChar, lineLength(end.line) + 1);
        if (end.line < 1 || end.line > lastLine || end.ch < 1 || end.ch > reach) {
            return "selection end at " + at(end) + " of " + std::to_string(lineCount()) + " lines";
        }
    }
    if (wholeText) {
        std::string joined;
        for (int i = 1; i <= lineCount(); ++i) {
            joined += (i > 1 ? "\r\n" : "") + line(i);
        }
        if (joined != store_.text()) {
            return "the lines joined by CR LF are not the whole text";
        }
    }
    return {};
}

// Compiled into checked builds only, where assert is. Comparing the lines with the whole text
// reads all of it, so that part is left to texts of up to a megabyte: beyond, it would make
// every keystroke cost the whole text.
void EditorCore::checkAfterCommand() const {
    assert(rulesHoldAfterCommand());
}

bool EditorCore::rulesHoldAfterCommand() const {
    const std::string broken = brokenRule(textSize() <= (std::size_t{1} << 20));
    if (!broken.empty()) {
        // Printed before the result reaches the assert, whose own message would show only the
        // expression and not which rule broke.
        std::fprintf(stderr, "editor core: a command broke a rule: %s\n", broken.c_str());
    }
    return broken.empty();
}

// --- Primitive edits and undo ---

EditorCore::UndoGroup::UndoGroup(EditorCore& core, ChangeKind kind) : core_(core) {
    // Groups nest: only the outermost opens a step, with its kind and the selection as it was
    // before the change. Inner groups add their actions to that step, so one undo takes back the
    // whole command.
    if (core_.groupDepth_++ == 0) {
        core_.openStep_ = UndoStep{kind, {}, core_.selectionState(), {}};
    }
    core_.wantedColumn_.reset();
}

// Recording the step allocates (the history's list grows). Should that fail, the exception
// leaves this destructor and ends the program (std::terminate): the text has changed already,
// and a history without the step would undo into a different text than the one it recorded.
EditorCore::UndoGroup::~UndoGroup() {
    if (--core_.groupDepth_ > 0) {
        return;
    }
    // A command that changed nothing, such as Shift+Tab on lines without indentation, leaves no
    // step in the history.
    if (!core_.openStep_.actions.empty()) {
        core_.openStep_.after = core_.selectionState();
        core_.history_.record(std::move(core_.openStep_));
        core_.openStep_ = {};
    }
    core_.checkAfterCommand();
}

void EditorCore::record(EditAction action) {
    if (promiseBroken(groupDepth_ > 0, "a change of the text belongs to an undo group")) {
        return;
    }
    // The action is applied before it is moved into the open step; after the move its bytes could
    // no longer be relied on.
    apply(action, false);
    appendAction(openStep_, std::move(action));
}

void EditorCore::insertAt(Position at, std::string_view bytes) {
    if (!bytes.empty()) {
        // offsetOf pulls a place in virtual space back to the end of the line, so callers that
        // mean the gap to exist fill it with padTo first.
        record({EditAction::Type::Insert, offsetOf(at), std::string(bytes)});
    }
}

void EditorCore::eraseBetween(Position from, Position to) {
    std::size_t begin = offsetOf(from);
    std::size_t end = offsetOf(to);
    if (end > begin) {
        record({EditAction::Type::Erase, begin, store_.text(begin, end - begin)});
    }
}

void EditorCore::ensureFirstLine() {
    if (lineCount() == 0) {
        // A text without lines differs from one with a single empty line, so the step is recorded
        // and undo can return to no lines at all.
        record({EditAction::Type::AddFirstLine, 0, {}});
    }
}

void EditorCore::apply(const EditAction& action, bool reverse) {
    using Type = EditAction::Type;
    ++textRevision_;
    if (action.type == Type::AddFirstLine) {
        if (reverse) {
            store_.removeOnlyLine();
        } else {
            store_.addFirstLine();
        }
        return;
    }
    // Undo turns each action round: an Insert in reverse erases, an Erase in reverse inserts.
    const bool inserting = (action.type == Type::Insert) != reverse;
    if (inserting) {
        // Bookmarks shift before the store changes, here and for an erase, because offsets are
        // turned into positions by the lines as they stand before the edit.
        shiftBookmarksForInsert(action.offset, action.bytes);
        store_.insert(action.offset, action.bytes);
    } else {
        shiftBookmarksForErase(action.offset, action.bytes.size());
        store_.erase(action.offset, action.bytes.size());
    }
    // Reported once the store holds the new text; of the removed and inserted bytes, one is always
    // empty.
    if (reportsTextChanges()) {
        onTextChange({action.offset, inserting ? std::string_view() : action.bytes,
                      inserting ? action.bytes : std::string_view()});
    }
}

void EditorCore::undo() {
    history_.endRun();
    if (!history_.canUndo()) {
        return;
    }
    const UndoStep& step = history_.moveToRedo();
    // Last action first, since each offset fits the text as it was when that action ran. After
    // inserting "abc" at 0 and erasing "b" at 1, undoing the insert first would erase 3 bytes from
    // a text that has only "ac" there.
    for (auto it = step.actions.rbegin(); it != step.actions.rend(); ++it) {
        apply(*it, true);
    }
    // Set directly, not through moveCaret, which would clamp a selection end that lies beyond the
    // caret's limit.
    anchor_ = step.before.anchor;
    caret_ = step.before.caret;
    wantedColumn_.reset();
    checkAfterCommand();
}

void EditorCore::redo() {
    history_.endRun();
    if (!history_.canRedo()) {
        return;
    }
    const UndoStep& step = history_.moveToUndo();
    for (const EditAction& action : step.actions) {
        apply(action, false);
    }
    anchor_ = step.after.anchor;
    caret_ = step.after.caret;
    wantedColumn_.reset();
    checkAfterCommand();
}

// --- Bookmarks: they stay with their line as lines come and go above it ---

bool EditorCore::anyBookmarkSet() const {
    return std::any_of(bookmarks_.begin(), bookmarks_.end(),
                       [](const std::optional<Position>& mark) { return mark.has_value(); });
}

// With no bookmark set there is nothing to shift, and a large paste or its redo need not count
// its line breaks for nothing.
void EditorCore::shiftBookmarksForInsert(std::size_t offset, std::string_view bytes) {
    if (!anyBookmarkSet()) {
        return;
    }
    // Breaks are CR LF in the store, so counting LF gives the number of lines added.
    auto breaks = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (breaks == 0) {
        return;
    }
    Position at = positionOf(offset);
    for (auto& mark : bookmarks_) {
        if (mark && (mark->line > at.line || (mark->line == at.line && mark->ch > at.ch))) {
            mark->line += breaks;
        }
    }
}

void EditorCore::shiftBookmarksForErase(std::size_t offset, std::size_t count) {
    if (!anyBookmarkSet()) {
        return;
    }
    Position from = positionOf(offset);
    Position to = positionOf(offset + count);
    int removed = to.line - from.line;
    if (removed == 0) {
        return;
    }
    for (auto& mark : bookmarks_) {
        if (!mark) {
            continue;
        }
        if (mark->line > to.line) {
            mark->line -= removed;
        } else if (mark->line > from.line) {
            mark->line = from.line;
        }
    }
}

void EditorCore::setBookmark(int index) {
    if (index >= 0 && index < BookmarkCount) {
        bookmarks_[static_cast<std::size_t>(index)] = caret();
    }
}

void EditorCore::toggleBookmark(int index) {
    if (index < 0 || index >= BookmarkCount) {
        return;
    }
    auto& mark = bookmarks_[static_cast<std::size_t>(index)];
    // A mark on another line is not cleared but moved to the caret.
    if (mark && mark->line == caret_.line) {
        mark.reset();
    } else {
        mark = caret();
    }
}

std::optional<Position> EditorCore::bookmark(int index) const {
    if (index < 0 || index >= BookmarkCount) {
        return std::nullopt;
    }
    return bookmarks_[static_cast<std::size_t>(index)];
}

bool EditorCore::goToBookmark(int index) {
    std::optional<Position> mark = bookmark(index);
    if (mark) {
        // moveCaret clamps the mark to the text and drops the selection.
        moveCaret(*mark, false);
    }
    return mark.has_value();
}

// --- Readout figures ---

std::int64_t EditorCore::offset() const {
    const Position here = caret();
    // With no lines this is -1, which the test below turns into a sum of 0.
    std::int64_t above = std::min(lineCount(), here.line) - 1;
    std::int64_t sum =
        above > 0 ? static_cast<std::int64_t>(store_.lineStart(static_cast<std::size_t>(above)))
                  : 0;
    return sum + here.ch;
}

int EditorCore::gutterDigitCount() const {
    int digits = 1;
    for (int n = lineCount(); n >= 10; n /= 10) {
        ++digits;
    }
    return std::max(digits, 2);
}

// --- View ---

void EditorCore::setTopLine(int line) {
    topLine_ = std::clamp(line, 1, std::max(lineCount(), 1));
}

void EditorCore::setLeftColumn(int column) {
    leftColumn_ = std::clamp(column, 1, MaxScrollWidth);
}

void EditorCore::scrollCaretIntoView(int visibleLines, int visibleColumns) {
    // A view too small to show anything counts as one line by one column, which keeps the sums
    // below valid.
    visibleLines = std::max(visibleLines, 1);
    visibleColumns = std::max(visibleColumns, 1);
    if (caret_.line < topLine_) {
        setTopLine(caret_.line);
    } else if (caret_.line >= topLine_ + visibleLines) {
        setTopLine(caret_.line - visibleLines + 1);
    }
    // Sideways scrolling works in screen columns, not characters, so tabs before the caret count
    // at their full width.
    int column = screenColumn(caret());
    if (column < leftColumn_) {
        setLeftColumn(column);
    } else if (column >= leftColumn_ + visibleColumns) {
        setLeftColumn(column - visibleColumns + 1);
    }
}

} // namespace redcode::editor
