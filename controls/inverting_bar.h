// The checkered bar a splitter drags in place of itself: it inverts every other pixel below.
#pragma once

#include <QWidget>

namespace redcode::controls {

// Lies on top of its siblings and lets the mouse through; it paints nothing of its own, only
// inverts, so whatever lies below stays readable through it.
class InvertingBar : public QWidget {
    Q_OBJECT
public:
    explicit InvertingBar(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace redcode::controls
