// Shown panes with given lines, and input sent to them the way Qt delivers it.
#pragma once

#include "editor/view/tsynedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace pane_testing {

using Lines = std::vector<std::string>;
using redcode::editor::Position;

// The lines joined by CR LF; one empty line is typed, as no file gives it.
inline void SetLines(TSynEdit& pane, const Lines& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i)
        joined += (i > 0 ? "\r\n" : "") + lines[i];
    pane.loadBytes(joined);
    if (lines.size() == 1 && lines[0].empty()) {
        pane.Core().typeChar('x');
        pane.Core().backspace();
        pane.coreChanged();
    }
}

inline Lines LinesOf(const TSynEdit& pane) {
    Lines lines;
    for (int i = 1; i <= pane.Core().lineCount(); ++i)
        lines.push_back(pane.Core().line(i));
    return lines;
}

inline QString Caret(const TSynEdit& pane) {
    Position caret = pane.Core().caret();
    return QStringLiteral("%1:%2").arg(caret.line).arg(caret.ch);
}

// A pane of the main pane's size inside a shown window, with the focus.
struct ShownPane {
    QWidget window;
    TSynEdit* pane = new TSynEdit(&window);

    explicit ShownPane(const Lines& lines = {}, QSize size = {1040, 846}) {
        pane->setGeometry(QRect(QPoint(0, 0), size));
        window.resize(size);
        SetLines(*pane, lines);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the pane was not exposed");
        pane->setFocus();
        Settle();
    }

    // Lets queued repaints happen.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

// Key events as Qt sends them; an auto-repeat comes as a release and a press, both flagged.
inline void SendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                    const QString& text = {}, bool autoRepeat = false) {
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(widget, &event);
}

inline void PressKey(TSynEdit& pane, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {}) {
    SendKey(&pane, QEvent::KeyPress, key, modifiers, text);
    SendKey(&pane, QEvent::KeyRelease, key, modifiers, text);
}

inline void TypeText(TSynEdit& pane, const QString& text) {
    for (QChar c : text)
        PressKey(pane, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// Mouse events go to the viewport, where the pane receives them.
inline void SendMouse(TSynEdit& pane, QEvent::Type type, QPoint point, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QPointF local(point);
    QPointF global(pane.viewport()->mapToGlobal(point));
    QMouseEvent event(type, local, global, button, held, modifiers);
    QApplication::sendEvent(pane.viewport(), &event);
}

// The middle of the cell of a character position, in viewport coordinates.
inline QPoint CellCentre(const TSynEdit& pane, Position position) {
    return pane.pointOf(position) + QPoint(pane.charWidth() / 2 - 1, pane.lineHeight() / 2);
}

// The left edge of a character position's cell: a click there puts the caret before it.
inline QPoint CellEdge(const TSynEdit& pane, Position position) {
    return pane.pointOf(position) + QPoint(1, pane.lineHeight() / 2);
}

inline void Click(TSynEdit& pane, QPoint point, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(pane, QEvent::MouseButtonPress, point, button, button, modifiers);
    SendMouse(pane, QEvent::MouseButtonRelease, point, button, Qt::NoButton, modifiers);
}

} // namespace pane_testing
