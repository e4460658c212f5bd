// TPanel: a raised 1-pixel frame in the button-face colour that docks its children inside it.
#include "controls/panel.h"

#include "controls/dock_layout.h"
#include "controls/system_colors.h"

#include <QPainter>

using redcode::controls::DockLayout;

namespace {
constexpr int kBevelWidth = 1;
}

TPanel::TPanel(QWidget* parent) : QWidget(parent), layout_(new DockLayout(this)) {
    layout_->setContentsMargins(kBevelWidth, kBevelWidth, kBevelWidth, kBevelWidth);
    setFocusPolicy(Qt::NoFocus);
}

void TPanel::SetCaption(const QString& caption) {
    if (caption != caption_) {
        caption_ = caption;
        update();
    }
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.fillRect(rect(), clBtnFace(pal));

    // Light along the top and left, dark along the bottom and right; the dark lines own the
    // two corners they share with the light ones.
    painter.setPen(clBtnHighlight(pal));
    painter.drawLine(0, 0, right - 1, 0);
    painter.drawLine(0, 0, 0, bottom - 1);
    painter.setPen(clBtnShadow(pal));
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);

    if (!caption_.trimmed().isEmpty()) {
        painter.setPen(clBtnText(pal));
        painter.drawText(rect().adjusted(kBevelWidth, kBevelWidth, -kBevelWidth, -kBevelWidth),
                         Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}
