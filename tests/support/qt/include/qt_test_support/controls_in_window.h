// Controls of a shown window as the window system sees them: their rectangles in the window's
// client area, and pointer drags delivered the way it delivers them.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QRect>

class QWidget;

namespace redcode::test_support {

// A control's rectangle relative to its window's client area, whatever the control's parent.
QRect InWindow(const QWidget* control);

// Delivers a drag the way the window system does: every event to the pressed control (a
// splitter), with the pointer's position on the screen, which is what the displacement is
// measured from. The drag starts with the press in the middle of the control.
class PointerDrag {
public:
    explicit PointerDrag(QWidget* splitter, Qt::MouseButton button = Qt::LeftButton);
    void MoveBy(int dx, int dy);
    void ReleaseAt(int dx, int dy);

private:
    void Send(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held);

    QWidget* splitter_;
    Qt::MouseButton button_;
    QPoint start_;
};

} // namespace redcode::test_support
