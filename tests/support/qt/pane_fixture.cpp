// Shown panes with given lines, and input sent to them the way Qt delivers it.
#include "qt_test_support/pane_fixture.h"

namespace redcode::test_support {

// Lines and the caret are read and set through the pane's core, while keys and mouse events are
// sent as Qt events, which are handled before the call returns. ShownPane makes the pane ready for
// both: sized, filled, exposed and focused. PressKey and TypeText end in SendKey, and Click in
// SendMouse, with CellCentre and CellEdge to supply its points.
void SetLines(TSynEdit& pane, const Lines& lines) {
    redcode::test_support::setLines(pane.core(), lines);
    pane.coreChanged();
}

Lines LinesOf(const TSynEdit& pane) {
    return redcode::test_support::linesOf(pane.core());
}

QString Caret(const TSynEdit& pane) {
    Position caret = pane.core().caret();
    return QStringLiteral("%1:%2").arg(caret.line).arg(caret.ch);
}

ShownPane::ShownPane(const Lines& lines, QSize size) {
    pane->setGeometry(QRect(QPoint(0, 0), size));
    window.resize(size);
    SetLines(*pane, lines);
    window.show();
    // Exposure comes from the window system some time after show(); without it the tests would run
    // on a pane that is not on screen, so the whole program stops here.
    if (!QTest::qWaitForWindowExposed(&window)) {
        qFatal("the pane was not exposed");
    }
    pane->setFocus();
    Settle();
}

void ShownPane::Settle() {
    // Handling one event can post another, so a single pass may leave work queued.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

void SendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
             const QString& text, bool autoRepeat) {
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(widget, &event);
}

void PressKey(TSynEdit& pane, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    SendKey(&pane, QEvent::KeyPress, key, modifiers, text);
    SendKey(&pane, QEvent::KeyRelease, key, modifiers, text);
}

void TypeText(TSynEdit& pane, const QString& text) {
    for (QChar c : text) {
        // Qt's key codes for letters are those of the capitals: "a" goes out as key 65 with the
        // text "a". Shift is not reported, even for a capital.
        PressKey(pane, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
}

void SendMouse(TSynEdit& pane, QEvent::Type type, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    QPointF local(point);
    QPointF global(pane.viewport()->mapToGlobal(point));
    QMouseEvent event(type, local, global, button, held, modifiers);
    QApplication::sendEvent(pane.viewport(), &event);
}

void Click(TSynEdit& pane, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    SendMouse(pane, QEvent::MouseButtonPress, point, button, button, modifiers);
    // The held buttons are those after the event, so the button is among them in the press but not
    // in the release.
    SendMouse(pane, QEvent::MouseButtonRelease, point, button, Qt::NoButton, modifiers);
}

QPoint CellCentre(const TSynEdit& pane, Position position) {
    // For a cell 10 wide and 20 high the offset is (4, 10), just left of the middle.
    return pane.pointOf(position) + QPoint(pane.charWidth() / 2 - 1, pane.lineHeight() / 2);
}

QPoint CellEdge(const TSynEdit& pane, Position position) {
    return pane.pointOf(position) + QPoint(1, pane.lineHeight() / 2);
}

} // namespace redcode::test_support
