// TStatusBar: a 19-pixel bar of sunken panels with left-aligned text in the system's status font.
#include "controls/status_bar.h"

#include "controls/accessible_factory.h"
#include "controls/system_colors.h"
#include "status_bar_accessible.h"

#include <QApplication>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

using redcode::controls::InstallAccessibleFactory;
using redcode::controls::TStatusBarAccessible;

namespace {
constexpr int kHeight = 19;
constexpr int kTopMargin = 2;  // above the panels' frames
constexpr int kPanelGap = 2;   // between one panel's frame and the next
constexpr int kTextIndent = 3; // from a frame's left edge to its text
} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    InstallAccessibleFactory<TStatusBar, TStatusBarAccessible>();
    // The status font, not the window's: every attribute is marked as set so that the font of
    // the window does not propagate into the bar.
    QFont font = QApplication::font("QStatusBar");
    font.setResolveMask(QFont::AllPropertiesResolved);
    setFont(font);
    setFocusPolicy(Qt::NoFocus);
    resize(width(), kHeight);
}

void TStatusBar::AddPanel(const QString& text, int width) {
    panels_.push_back({text, width});
    update();
}

QString TStatusBar::PanelText(int index) const {
    return panels_.at(index).Text;
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    Panel& panel = panels_.at(index);
    if (panel.Text == text) {
        return;
    }
    panel.Text = text;
    update(PanelRect(index));
    TStatusBarAccessible::AnnouncePanelText(this, index);
}

QRect TStatusBar::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index; ++i) {
        left += panels_.at(i).Width;
    }
    const bool last = index + 1 == PanelCount();
    const int right = last ? std::max(left, width()) : left + panels_.at(index).Width;
    return {left, 0, right - left, height()};
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(event->rect(), clBtnFace(pal));
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect span = PanelRect(i);
        if (!span.intersects(event->rect())) {
            continue;
        }
        const bool last = i + 1 == PanelCount();
        const QRect frame(span.x(), kTopMargin, span.width() - (last ? 0 : kPanelGap),
                          span.height() - kTopMargin);
        if (frame.width() < 2 || frame.height() < 2) {
            continue;
        }
        // Sunken: dark along the top and left, light along the bottom and right.
        const int right = frame.right();
        const int bottom = frame.bottom();
        painter.setPen(clBtnShadow(pal));
        painter.drawLine(frame.left(), frame.top(), right - 1, frame.top());
        painter.drawLine(frame.left(), frame.top(), frame.left(), bottom - 1);
        painter.setPen(clBtnHighlight(pal));
        painter.drawLine(right, frame.top(), right, bottom);
        painter.drawLine(frame.left(), bottom, right, bottom);

        const QRect text = frame.adjusted(kTextIndent, 1, -1, -1);
        painter.save();
        painter.setClipRect(text);
        painter.setPen(clBtnText(pal));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         panels_.at(i).Text);
        painter.restore();
    }
}
