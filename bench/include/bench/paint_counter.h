// Counts the paints of a viewport, so that a measurement can wait for the end of its repaint.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace bench {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* viewport) { viewport->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

} // namespace bench
