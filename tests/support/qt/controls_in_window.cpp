// Controls of a shown window as the window system sees them: rectangles and pointer drags.
#include "qt_test_support/controls_in_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace redcode::test_support {

// Rectangles and pointer events both rely on Qt's coordinate mapping, so how deep a control is
// nested does not matter. A PointerDrag stores its start in screen coordinates and sends the press
// while it is constructed; MoveBy and ReleaseAt then add their offset to that fixed start and pass
// through Send.
QRect InWindow(const QWidget* control) {
    return {control->mapTo(control->window(), QPoint(0, 0)), control->size()};
}

PointerDrag::PointerDrag(QWidget* splitter, Qt::MouseButton button)
    : splitter_(splitter), button_(button),
      start_(splitter->mapToGlobal(splitter->rect().center())) {
    Send(QEvent::MouseButtonPress, start_, button_, button_);
}

void PointerDrag::MoveBy(int dx, int dy) {
    // Offsets count from the press, not from the last move: MoveBy(10, 0) and then MoveBy(15, 0)
    // leaves the pointer 15 to the right, not 25.
    Send(QEvent::MouseMove, start_ + QPoint(dx, dy), Qt::NoButton, button_);
}

void PointerDrag::ReleaseAt(int dx, int dy) {
    Send(QEvent::MouseButtonRelease, start_ + QPoint(dx, dy), button_, Qt::NoButton);
}

void PointerDrag::Send(QEvent::Type type, QPoint global, Qt::MouseButton button,
                       Qt::MouseButtons held) {
    // Mapped anew for each event, because the splitter may have moved under the pointer since the
    // press.
    const QPointF local = splitter_->mapFromGlobal(QPointF(global));
    const QPointF scene = splitter_->window()->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, scene, QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(splitter_, &event);
}

} // namespace redcode::test_support
