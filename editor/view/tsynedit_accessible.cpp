// The editor pane as an accessible text: reading, caret, selection, edits and change events.
#include "tsynedit_accessible.h"

#include "editor/view/ansi_code_page.h"
#include "editor/view/tsynedit.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace redcode::editor::view {

namespace {

// Offsets as the bridge gives them, kept within the text.
std::size_t Clamped(const EditorCore& core, int offset) {
    return std::min(static_cast<std::size_t>(std::max(offset, 0)), core.textSize());
}

// An offset inside a line break stands at the end of its line.
Position PositionAt(const EditorCore& core, int offset) {
    if (core.lineCount() == 0) {
        return {1, 1};
    }
    const Position at = core.positionOf(Clamped(core, offset));
    return {at.line, std::min(at.ch, core.lineLength(at.line) + 1)};
}

int OffsetOf(const EditorCore& core, Position position) {
    if (core.lineCount() == 0) {
        return 0;
    }
    const int line = std::clamp(position.line, 1, core.lineCount());
    return static_cast<int>(core.offsetOf({line, position.ch}));
}

// No unit there, as the bridge expects it told.
QString NoUnit(int* startOffset, int* endOffset) {
    *startOffset = *endOffset = -1;
    return {};
}

// The text's events, sent as the core makes its changes.
void SendTextChange(TSynEdit* pane, const EditorCore::TextChange& change) {
    if (!QAccessible::isActive()) {
        return;
    }
    const int offset = static_cast<int>(change.offset);
    if (!change.removed.empty() && !change.inserted.empty()) {
        QAccessibleTextUpdateEvent event(pane, offset, ansiToUnicode(change.removed),
                                         ansiToUnicode(change.inserted));
        QAccessible::updateAccessibility(&event);
    } else if (!change.inserted.empty()) {
        QAccessibleTextInsertEvent event(pane, offset, ansiToUnicode(change.inserted));
        QAccessible::updateAccessibility(&event);
    } else if (!change.removed.empty()) {
        QAccessibleTextRemoveEvent event(pane, offset, ansiToUnicode(change.removed));
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace

// The core reports its changes from the first time a reader asks for the pane, and while the
// bridge is on: until then a change costs nothing more. The report lives in the pane's own core, so
// it never outlives the pane, and it says nothing once the bridge is off.
TSynEditAccessible::TSynEditAccessible(TSynEdit* pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {
    pane->core().onTextChange = [pane](const EditorCore::TextChange& change) {
        SendTextChange(pane, change);
    };
    // Qt makes this interface for every pane it shows, screen reader or not: a whole text
    // replaced is copied for the events only while the bridge is on.
    pane->core().textChangesWanted = [] { return QAccessible::isActive(); };
}

TSynEdit* TSynEditAccessible::pane() const {
    return static_cast<TSynEdit*>(widget());
}

QAccessible::State TSynEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

void* TSynEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

// --- Caret and selection ---

void TSynEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const EditorCore& core = pane()->core();
    if (selectionIndex != 0 || !core.hasSelection()) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = OffsetOf(core, core.selectionStart());
    *endOffset = OffsetOf(core, core.selectionEnd());
}

int TSynEditAccessible::selectionCount() const {
    return pane()->core().hasSelection() ? 1 : 0;
}

void TSynEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TSynEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        setCursorPosition(cursorPosition());
    }
}

void TSynEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) {
        return;
    }
    const EditorCore& core = pane()->core();
    pane()->select(PositionAt(core, startOffset), PositionAt(core, endOffset));
}

int TSynEditAccessible::cursorPosition() const {
    const EditorCore& core = pane()->core();
    return OffsetOf(core, core.caret());
}

void TSynEditAccessible::setCursorPosition(int position) {
    const Position at = PositionAt(pane()->core(), position);
    pane()->select(at, at);
}

// --- Reading ---

int TSynEditAccessible::characterCount() const {
    return static_cast<int>(pane()->core().textSize());
}

QString TSynEditAccessible::text(int startOffset, int endOffset) const {
    const EditorCore& core = pane()->core();
    const std::size_t start = Clamped(core, startOffset);
    const std::size_t end = endOffset < 0 ? core.textSize() : Clamped(core, endOffset);
    return end > start ? ansiToUnicode(core.text(start, end - start)) : QString();
}

bool TSynEditAccessible::unitAt(int offset, QAccessible::TextBoundaryType boundaryType,
                                int* startOffset, int* endOffset) const {
    const EditorCore& core = pane()->core();
    const int size = static_cast<int>(core.textSize());
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset >= size) {
        return false;
    }
    if (boundaryType == QAccessible::CharBoundary) {
        *startOffset = offset;
        *endOffset = offset + 1;
        return true;
    }
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = size;
        return true;
    }
    // Lines, paragraphs and sentences are the pane's lines with their breaks; words and the
    // blanks between them are found within the line.
    const Position at = core.positionOf(static_cast<std::size_t>(offset));
    const int lineStart = static_cast<int>(core.offsetOf({at.line, 1}));
    const int lineLength = core.lineLength(at.line);
    const int breakLength = at.line < core.lineCount() ? 2 : 0;
    const int inLine = offset - lineStart;
    if (boundaryType != QAccessible::WordBoundary || inLine >= lineLength) {
        *startOffset =
            boundaryType == QAccessible::WordBoundary ? lineStart + lineLength : lineStart;
        *endOffset = lineStart + lineLength + breakLength;
        return true;
    }
    const QString line = ansiToUnicode(core.line(at.line));
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, line);
    words.setPosition(inLine);
    const int before = words.isAtBoundary() ? inLine : static_cast<int>(words.toPreviousBoundary());
    words.setPosition(inLine);
    const int after = static_cast<int>(words.toNextBoundary());
    *startOffset = lineStart + std::max(before, 0);
    *endOffset = lineStart + (after < 0 ? lineLength : after);
    return true;
}

QString TSynEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    // At the very end the last unit is meant, as a caret there reads the line it ends.
    const int size = characterCount();
    if (offset == size && size > 0) {
        --offset;
    }
    return unitAt(offset, boundaryType, startOffset, endOffset) ? text(*startOffset, *endOffset)
                                                                : QString();
}

QString TSynEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    int start = 0;
    int end = 0;
    // The unit that holds the offset is not before it: take the one that ends where it starts.
    if (!unitAt(std::min(offset, characterCount()) - 1, boundaryType, &start, &end) ||
        (end > offset && !unitAt(start - 1, boundaryType, &start, &end))) {
        return NoUnit(startOffset, endOffset);
    }
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString TSynEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    int start = 0;
    int end = 0;
    if (!unitAt(std::max(offset, 0), boundaryType, &start, &end) ||
        !unitAt(end, boundaryType, &start, &end)) {
        return NoUnit(startOffset, endOffset);
    }
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QRect TSynEditAccessible::characterRect(int offset) const {
    TSynEdit* edit = pane();
    const QPoint topLeft = edit->pointOf(PositionAt(edit->core(), offset));
    const QRect cell(topLeft, QSize(edit->charWidth(), edit->lineHeight()));
    return QRect(edit->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

int TSynEditAccessible::offsetAtPoint(const QPoint& point) const {
    TSynEdit* edit = pane();
    const QPoint local = edit->viewport()->mapFromGlobal(point);
    if (!edit->viewport()->rect().contains(local)) {
        return -1;
    }
    return OffsetOf(edit->core(), edit->positionAt(local));
}

void TSynEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    setSelection(0, startIndex, endIndex);
}

QString TSynEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One look for the whole text: no runs of their own.
    *startOffset = 0;
    *endOffset = characterCount();
    Q_UNUSED(offset);
    return {};
}

// --- Editing ---

void TSynEditAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void TSynEditAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void TSynEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    const EditorCore& core = pane()->core();
    pane()->replaceRange(PositionAt(core, startOffset), PositionAt(core, endOffset),
                         unicodeToAnsi(text));
}

} // namespace redcode::editor::view
