// Shown panes with given lines, and input sent to them the way Qt delivers it.
#pragma once

#include "editor/view/tsynedit.h"
#include "test_support/core_builders.h"

// Brought in for the suites of the panes, which send events of their own and check with QtTest.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

namespace redcode::test_support {

using redcode::editor::Position;
using redcode::test_support::Lines;

// The pane holds exactly `lines`, as the core's tests state their texts.
void SetLines(TSynEdit& pane, const Lines& lines);
Lines LinesOf(const TSynEdit& pane);
// The caret as line:char.
QString Caret(const TSynEdit& pane);

// A pane of the main pane's size inside a shown window, with the focus.
struct ShownPane {
    QWidget window;
    TSynEdit* pane = new TSynEdit(&window);

    explicit ShownPane(const Lines& lines = {}, QSize size = {1040, 846});

    // Lets queued repaints happen.
    static void Settle();
};

// Key events as Qt sends them; an auto-repeat comes as a release and a press, both flagged.
void SendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
             const QString& text = {}, bool autoRepeat = false);
void PressKey(TSynEdit& pane, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {});
void TypeText(TSynEdit& pane, const QString& text);

// Mouse events go to the viewport, where the pane receives them.
void SendMouse(TSynEdit& pane, QEvent::Type type, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Click(TSynEdit& pane, QPoint point, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The middle of the cell of a character position, in viewport coordinates.
QPoint CellCentre(const TSynEdit& pane, Position position);
// The left edge of a character position's cell: a click there puts the caret before it.
QPoint CellEdge(const TSynEdit& pane, Position position);

} // namespace redcode::test_support
