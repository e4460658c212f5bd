// The checkered bar a splitter drags in place of itself: it inverts every other pixel below.
#include "inverting_bar.h"

#include <QPainter>

namespace redcode::controls {

InvertingBar::InvertingBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void InvertingBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // White minus what is below, on the set pixels of a one-pixel checkerboard only: those
    // pixels are inverted, the others are left as they are.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setBrushOrigin(0, 0);
    painter.fillRect(rect(), QBrush(Qt::white, Qt::Dense4Pattern));
}

} // namespace redcode::controls
