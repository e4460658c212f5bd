// TSplitter: a docked bar that the user drags to resize the control on its docked side.
#include "platform/widgets/splitter.h"

#include "platform/widgets/dock_layout.h"
#include "platform/widgets/inverting_bar.h"
#include "platform/widgets/splitter_accessible.h"
#include "platform/widgets/system_colors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) {
    static const bool readable = (TSplitterAccessible::installFactory(), true);
    Q_UNUSED(readable);
    // The bar keeps its extent in a parent too small for everything, so that it can be taken.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SplitHCursor);
}

TSplitter::~TSplitter() {
    EndDrag();
    delete patternBar_.data(); // lives among the splitter's siblings, not under it
}

const QWidget* TSplitter::PatternBar() const {
    return patternBar_.data();
}

bool TSplitter::Vertical() const {
    const Align align = AlignOf(this);
    return align == alTop || align == alBottom;
}

int TSplitter::ExtentOf(const QWidget* control) const {
    return Vertical() ? control->height() : control->width();
}

bool TSplitter::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange) {
        setCursor(Vertical() ? Qt::SplitVCursor : Qt::SplitHCursor);
    }
    if (event->type() == QEvent::Move) {
        TSplitterAccessible::announcePosition(this);
    }
    return QWidget::event(event);
}

// The visible, enabled docked control whose near edge meets this splitter's far edge; a pane
// of extent 0 still has that edge, so a collapsed pane is found and can be pulled out.
QWidget* TSplitter::FindPane() const {
    const DockLayout* layout = DockLayout::Of(parentWidget());
    if (!layout) {
        return nullptr;
    }
    const QRect s = geometry();
    const int sRight = s.x() + s.width();
    const int sBottom = s.y() + s.height();
    for (QWidget* control : layout->Controls()) {
        if (control == this || !control->isVisibleTo(parentWidget()) || !control->isEnabled()) {
            continue;
        }
        const QRect c = control->geometry();
        const int cRight = c.x() + c.width();
        const int cBottom = c.y() + c.height();
        const bool acrossX = c.x() < sRight && cRight > s.x();
        const bool acrossY = c.y() < sBottom && cBottom > s.y();
        bool touches = false;
        switch (AlignOf(this)) {
        case alBottom:
            touches = acrossX && c.y() == sBottom;
            break;
        case alTop:
            touches = acrossX && cBottom == s.y();
            break;
        case alRight:
            touches = acrossY && c.x() == sRight;
            break;
        case alLeft:
            touches = acrossY && cRight == s.x();
            break;
        case alClient:
        case alNone:
            break;
        }
        if (touches) {
            return control;
        }
    }
    return nullptr;
}

// The pane may grow until the control that fills the rest is MinSize: the parent's extent
// along the axis less MinSize and less every other control docked to either end of the axis,
// this splitter included.
int TSplitter::GreatestExtent(const QWidget* pane) const {
    const DockLayout* layout = DockLayout::Of(parentWidget());
    const QRect client = layout->ClientRect();
    int greatest = (Vertical() ? client.height() : client.width()) - minSize_;
    for (const QWidget* control : layout->Controls()) {
        if (control == pane || !control->isVisibleTo(parentWidget())) {
            continue;
        }
        const Align align = AlignOf(control);
        const bool sameAxis = Vertical() ? (align == alTop || align == alBottom)
                                         : (align == alLeft || align == alRight);
        if (sameAxis) {
            greatest -= ExtentOf(control);
        }
    }
    return greatest;
}

// Keeps the pane's outer edge, the one against the parent's border, where it is.
void TSplitter::SetPaneExtent(QWidget* pane, int extent) {
    QRect g = pane->geometry();
    switch (AlignOf(this)) {
    case alBottom:
        g.setTop(g.y() + g.height() - extent);
        break;
    case alTop:
        g.setHeight(extent);
        break;
    case alRight:
        g.setLeft(g.x() + g.width() - extent);
        break;
    case alLeft:
        g.setWidth(extent);
        break;
    case alClient:
    case alNone:
        return;
    }
    pane->setGeometry(g);
    if (DockLayout* layout = DockLayout::Of(parentWidget())) {
        layout->Realign();
    }
}

// Where the splitter would stand with the pane at the requested extent.
void TSplitter::ShowPatternBar(const Drag& drag) {
    if (!patternBar_) {
        patternBar_ = new InvertingBar(parentWidget());
    }
    const QRect pane = drag.pane->geometry();
    QRect bar = geometry();
    switch (AlignOf(this)) {
    case alBottom:
        bar.moveTop(pane.y() + pane.height() - drag.requested - height());
        break;
    case alTop:
        bar.moveTop(pane.y() + drag.requested);
        break;
    case alRight:
        bar.moveLeft(pane.x() + pane.width() - drag.requested - width());
        break;
    case alLeft:
        bar.moveLeft(pane.x() + drag.requested);
        break;
    case alClient:
    case alNone:
        break;
    }
    patternBar_->setGeometry(bar);
    patternBar_->raise();
    patternBar_->show();
}

void TSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), clBtnFace(palette()));
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A left press while dragging means the release went elsewhere (the window lost the
    // pointer); that drag is over.
    EndDrag();
    QWidget* pane = FindPane();
    if (!pane) {
        return;
    }
    Drag drag;
    drag.pane = pane;
    drag.pressPosition = event->globalPosition().toPoint();
    drag.startExtent = ExtentOf(pane);
    drag.least = minSize_;
    drag.greatest = GreatestExtent(pane);
    drag.requested = drag.startExtent;
    drag.extent = drag.startExtent;
    drag_ = drag;
    // Esc goes to the focused control, and the splitter never has the focus.
    qApp->installEventFilter(this);
    if (resizeStyle_ == rsPattern) {
        ShowPatternBar(*drag_);
    }
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_ || !drag_->pane) {
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        // The button came up where we did not see it: finish as a release would.
        FinishDrag();
        return;
    }
    const QPoint moved = event->globalPosition().toPoint() - drag_->pressPosition;
    const Align align = AlignOf(this);
    const int along = Vertical() ? moved.y() : moved.x();
    // Moving towards the pane shrinks it.
    const int sign = (align == alBottom || align == alRight) ? -1 : 1;
    int requested = drag_->startExtent + sign * along;
    // When the parent is too small for both limits the greatest wins, and never below 0.
    requested = std::max(0, std::min(std::max(requested, drag_->least), drag_->greatest));
    drag_->requested = requested;
    drag_->extent = (autoSnap_ && requested <= minSize_) ? 0 : requested;

    if (resizeStyle_ == rsUpdate) {
        if (ExtentOf(drag_->pane) != drag_->extent) {
            SetPaneExtent(drag_->pane, drag_->extent);
        }
    } else {
        ShowPatternBar(*drag_);
    }
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!drag_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    FinishDrag();
}

// The release: an rsPattern drag applies its extent now.
void TSplitter::FinishDrag() {
    const Drag drag = *drag_;
    EndDrag();
    if (resizeStyle_ == rsPattern && drag.pane && ExtentOf(drag.pane) != drag.extent) {
        SetPaneExtent(drag.pane, drag.extent);
    }
}

// Esc ends the drag: an rsPattern drag applies nothing, an rsUpdate one keeps what it did.
bool TSplitter::eventFilter(QObject* watched, QEvent* event) {
    if (drag_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        EndDrag();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSplitter::hideEvent(QHideEvent* event) {
    EndDrag();
    QWidget::hideEvent(event);
}

void TSplitter::EndDrag() {
    if (!drag_) {
        return;
    }
    drag_.reset();
    qApp->removeEventFilter(this);
    if (patternBar_) {
        patternBar_->hide();
    }
}
