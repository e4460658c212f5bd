// TSplitter: a docked bar that the user drags to resize the control on its docked side.
#include "controls/splitter.h"

#include "controls/accessible_factory.h"
#include "controls/dock_layout.h"
#include "controls/system_colors.h"
#include "dock_side.h"
#include "inverting_bar.h"
#include "splitter_accessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using redcode::controls::AlignOf;
using redcode::controls::Along;
using redcode::controls::DockLayout;
using redcode::controls::ExtentAlong;
using redcode::controls::InnerEdge;
using redcode::controls::InstallAccessibleFactory;
using redcode::controls::InvertingBar;
using redcode::controls::Inward;
using redcode::controls::IsSide;
using redcode::controls::IsVertical;
using redcode::controls::MovedToOuterEdge;
using redcode::controls::OuterEdge;
using redcode::controls::TSplitterAccessible;
using redcode::controls::WithExtent;

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) {
    InstallAccessibleFactory<TSplitter, TSplitterAccessible>();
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
    return IsVertical(AlignOf(this));
}

int TSplitter::ExtentOf(const QWidget* control) const {
    return ExtentAlong(AlignOf(this), control->size());
}

bool TSplitter::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange) {
        setCursor(Vertical() ? Qt::SplitVCursor : Qt::SplitHCursor);
    }
    if (event->type() == QEvent::Move) {
        TSplitterAccessible::AnnouncePosition(this);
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
    const Align side = AlignOf(this);
    if (!IsSide(side)) {
        return nullptr;
    }
    const QRect s = geometry();
    for (QWidget* control : layout->Controls()) {
        if (control == this || !control->isVisibleTo(parentWidget()) || !control->isEnabled()) {
            continue;
        }
        const QRect c = control->geometry();
        const bool across = IsVertical(side)
                                ? c.x() < s.x() + s.width() && c.x() + c.width() > s.x()
                                : c.y() < s.y() + s.height() && c.y() + c.height() > s.y();
        if (across && InnerEdge(side, c) == OuterEdge(side, s)) {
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
    int greatest = ExtentAlong(AlignOf(this), client.size()) - minSize_;
    for (const QWidget* control : layout->Controls()) {
        if (control == pane || !control->isVisibleTo(parentWidget())) {
            continue;
        }
        const Align align = AlignOf(control);
        if (IsSide(align) && IsVertical(align) == Vertical()) {
            greatest -= ExtentOf(control);
        }
    }
    return greatest;
}

// Keeps the pane's outer edge, the one against the parent's border, where it is.
void TSplitter::SetPaneExtent(QWidget* pane, int extent) {
    const Align side = AlignOf(this);
    if (!IsSide(side)) {
        return;
    }
    pane->setGeometry(WithExtent(side, pane->geometry(), extent));
    if (DockLayout* layout = DockLayout::Of(parentWidget())) {
        layout->Realign();
    }
}

// Where the splitter would stand with the pane at the requested extent: its outer edge against
// the pane's inner edge then.
void TSplitter::ShowPatternBar(const Drag& drag) {
    if (!patternBar_) {
        patternBar_ = new InvertingBar(parentWidget());
    }
    const Align side = AlignOf(this);
    const int edge = OuterEdge(side, drag.pane->geometry()) + Inward(side) * drag.requested;
    patternBar_->setGeometry(MovedToOuterEdge(side, geometry(), edge));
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
    // Moving towards the pane, outwards, shrinks it.
    const Align side = AlignOf(this);
    int requested = drag_->startExtent + Inward(side) * Along(side, moved);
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
