// TSynEdit mouse input: clicks, selecting by dragging, the wheel, and drag and drop of blocks.
#include "editor/view/tsynedit.h"

#include "editor/view/ansi_code_page.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

namespace {

// A block dragged out of a pane: plain text for every other program, and for the panes of this
// one also the pane it came from. Qt hands a drop within this process the very object the drag
// was given; a drag from another program, another copy of this one too, arrives as other data.
class BlockDragData : public QMimeData {
    Q_OBJECT

public:
    BlockDragData(TSynEdit& source, const QString& text) : source_(&source) { setText(text); }
    // Null once that pane is gone.
    TSynEdit* source() const { return source_; }

private:
    QPointer<TSynEdit> source_;
};

} // namespace

// --- Positions under the pointer ---

TSynEdit::Position TSynEdit::positionAt(QPoint point) const {
    int y = point.y();
    int row = y >= 0 ? y / lineHeight_ : -((-y + lineHeight_ - 1) / lineHeight_);
    int line = std::clamp(core_.topLine() + row, 1, std::max(core_.lineCount(), 1));
    // The nearer edge of a character cell: a click in its right half goes after it.
    int x = std::max(point.x() - textLeft(), 0);
    int column = core_.leftColumn() + (x + charWidth_ / 2) / charWidth_;
    return core_.positionAtColumn(line, column);
}

bool TSynEdit::overTextArea(QPoint point) const {
    return point.x() >= gutterWidth_ && viewport()->rect().contains(point);
}

bool TSynEdit::insideSelection(Position position) const {
    return core_.hasSelection() && position >= core_.selectionStart() &&
           position < core_.selectionEnd();
}

// The pointer's shape over the text: an arrow over a selection, which can be dragged.
void TSynEdit::askMouseCursor(QPoint point) {
    if (!overTextArea(point)) {
        viewport()->setCursor(Qt::ArrowCursor);
        return;
    }
    Position position = positionAt(point);
    Qt::CursorShape shape = insideSelection(position) ? Qt::ArrowCursor : Qt::IBeamCursor;
    if (OnMouseCursor) {
        OnMouseCursor(this, position, shape);
    }
    if (viewport()->cursor().shape() != shape) {
        viewport()->setCursor(shape);
    }
}

// --- Buttons ---

void TSynEdit::mousePressEvent(QMouseEvent* event) {
    flushPendingKeyUp();
    QPoint point = event->position().toPoint();
    lastMousePoint_ = point;
    if (!leftHeld_) {
        askMouseCursor(point);
    }
    if (OnMouseDown) {
        OnMouseDown(this, event->button(), event->modifiers(), point);
    }
    event->accept();
    if (event->button() != Qt::LeftButton || leftHeld_) {
        return; // the right button does nothing at all
    }
    leftHeld_ = true;
    Position at = positionAt(point);
    bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    if (!extend && insideSelection(at)) {
        pendingDrag_ = true; // a drag of the block, or at release a click
        pressPoint_ = point;
        return;
    }
    applyChange([&] { core_.setCaret(at, extend); });
    selecting_ = true;
}

// The second press of a double click: the word at the caret is selected before OnMouseDown.
void TSynEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QPoint point = event->position().toPoint();
    lastMousePoint_ = point;
    if (!leftHeld_) {
        askMouseCursor(point);
    }
    if (event->button() == Qt::LeftButton && !leftHeld_) {
        leftHeld_ = true;
        applyChange([&] {
            core_.setCaret(positionAt(point));
            core_.selectWordAtCaret();
        });
    }
    if (OnMouseDown) {
        OnMouseDown(this, event->button(), event->modifiers(), point);
    }
    event->accept();
}

void TSynEdit::mouseMoveEvent(QMouseEvent* event) {
    QPoint point = event->position().toPoint();
    lastMousePoint_ = point;
    if (!leftHeld_ && !blockDragging_) {
        askMouseCursor(point);
    }
    if (OnMouseMove) {
        OnMouseMove(this, event->modifiers(), point);
    }
    event->accept();
    if (!leftHeld_) {
        return;
    }
    if (pendingDrag_) {
        if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            startBlockDrag();
        }
        return;
    }
    if (!selecting_) {
        return;
    }
    applyChange([&] { extendSelectionTo(point); });
    bool outside = point.y() < 0 || point.y() >= viewport()->height() || point.x() < textLeft() ||
                   point.x() >= viewport()->width();
    if (outside && !autoScroll_.isActive()) {
        autoScroll_.start();
    } else if (!outside) {
        autoScroll_.stop();
    }
}

void TSynEdit::mouseReleaseEvent(QMouseEvent* event) {
    QPoint point = event->position().toPoint();
    if (OnMouseUp) {
        OnMouseUp(this, event->button(), event->modifiers(), point);
    }
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    leftHeld_ = false;
    selecting_ = false;
    autoScroll_.stop();
    if (pendingDrag_) {
        // A press inside the selection that never became a drag: the caret goes here.
        pendingDrag_ = false;
        applyChange([&] { core_.setCaret(positionAt(point)); });
    }
}

void TSynEdit::contextMenuEvent(QContextMenuEvent* event) {
    event->accept(); // no menu
}

// --- Selecting by dragging, with scrolling while the pointer is beyond an edge ---

// The caret goes to the nearest place inside the text area, so that a pointer far beyond an
// edge does not jump the view; scrolling there is the timer's work.
void TSynEdit::extendSelectionTo(QPoint point) {
    QRect area(textLeft(), 0, std::max(viewport()->width() - textLeft(), 1),
               std::max(visibleLines() * lineHeight_, 1));
    point.setX(std::clamp(point.x(), area.left(), area.right()));
    point.setY(std::clamp(point.y(), area.top(), area.bottom()));
    core_.setCaret(positionAt(point), true);
}

void TSynEdit::autoScrollStep() {
    QPoint point = lastMousePoint_;
    int dy = point.y() < 0 ? -1 : point.y() >= viewport()->height() ? 1 : 0;
    int dx = point.x() < textLeft() ? -1 : point.x() >= viewport()->width() ? 1 : 0;
    if (!selecting_ || (dx == 0 && dy == 0)) {
        autoScroll_.stop();
        return;
    }
    // Repaints nothing at all once the view reaches the end.
    applyChange([&] {
        core_.setTopLine(std::clamp(core_.topLine() + dy, 1, maxTopLine()));
        core_.setLeftColumn(core_.leftColumn() + dx);
        extendSelectionTo(point);
    });
}

// --- The wheel: three lines a notch, a page with Ctrl ---

void TSynEdit::wheelEvent(QWheelEvent* event) {
    event->accept();
    wheelRemainder_ += event->angleDelta().y();
    int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0) {
        return;
    }
    wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    int step = event->modifiers().testFlag(Qt::ControlModifier) ? visibleLines() : 3;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() - notches * step);
}

// --- Drag and drop of the selected block ---

QMimeData* TSynEdit::blockDragData() {
    const auto [first, second] = core_.selectedPieces();
    return new BlockDragData(*this, redcode::editor::view::ansiToUnicode(first, second));
}

// Files from the desktop, text from other programs and a closed pane's block are refused.
TSynEdit* TSynEdit::dragSourceOf(const QMimeData* data) {
    const auto* block = qobject_cast<const BlockDragData*>(data);
    return block != nullptr ? block->source() : nullptr;
}

Qt::DropAction TSynEdit::dropActionFor(const TSynEdit& source,
                                       Qt::KeyboardModifiers modifiers) const {
    bool move = &source == this ? !modifiers.testFlag(Qt::ControlModifier)
                                : modifiers.testFlag(Qt::ShiftModifier);
    return move ? Qt::MoveAction : Qt::CopyAction;
}

void TSynEdit::startBlockDrag() {
    pendingDrag_ = false;
    leftHeld_ = false; // the drag takes the release
    blockDragging_ = true;
    auto* drag = new QDrag(this);
    drag->setMimeData(blockDragData());
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    blockDragging_ = false;
}

bool TSynEdit::performDrop(TSynEdit& source, Position target, Qt::KeyboardModifiers modifiers) {
    bool move = dropActionFor(source, modifiers) == Qt::MoveAction;
    bool dropped = false;
    auto drop = [&] {
        applyChange([&] { dropped = core_.dropSelection(source.core_, target, move); });
    };
    // From another pane the drop changes that pane too (its selection, and the text on a
    // move); it shows its change after this pane's.
    if (&source == this) {
        drop();
    } else {
        source.applyChange(drop, Scroll::None);
    }
    return dropped;
}

void TSynEdit::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

// While a block is over the pane its caret marks the drop point; near the top or bottom edge
// the view scrolls a line.
void TSynEdit::dragMoveEvent(QDragMoveEvent* event) {
    TSynEdit* source = dragSourceOf(event->mimeData());
    if (source == nullptr) {
        event->ignore();
        return;
    }
    event->setDropAction(dropActionFor(*source, event->modifiers()));
    event->accept();
    QPoint point = event->position().toPoint();
    int dy = point.y() < lineHeight_ / 2                           ? -1
             : point.y() >= viewport()->height() - lineHeight_ / 2 ? 1
                                                                   : 0;
    if (dy != 0 && core_.topLine() + dy >= 1 && core_.topLine() + dy <= maxTopLine()) {
        applyChange([&] { core_.setTopLine(core_.topLine() + dy); }, Scroll::None);
    }
    dropCaret_ = positionAt(point);
    repaintCaret();
}

void TSynEdit::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    dropCaret_.reset();
    repaintCaret();
}

void TSynEdit::dropEvent(QDropEvent* event) {
    TSynEdit* source = dragSourceOf(event->mimeData());
    dropCaret_.reset();
    repaintCaret();
    if (source == nullptr) {
        event->ignore();
        return;
    }
    Qt::DropAction action = dropActionFor(*source, event->modifiers());
    performDrop(*source, positionAt(event->position().toPoint()), event->modifiers());
    event->setDropAction(action);
    event->accept();
}

#include "tsynedit_mouse.moc"
