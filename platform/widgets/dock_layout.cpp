// Docking layout: shares a widget's area out among its children by each child's Align.
#include "platform/widgets/dock_layout.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

const char* const kAlignProperty = "Align";

// Placing order of the sides: top, bottom, left, right, client.
int SideRank(Align align) {
    switch (align) {
    case alTop:
        return 0;
    case alBottom:
        return 1;
    case alLeft:
        return 2;
    case alRight:
        return 3;
    case alClient:
        return 4;
    case alNone:
        break;
    }
    return 5;
}

// Smaller is nearer the control's own edge of the parent.
int DistanceFromEdge(const QWidget* control, Align align) {
    const QRect g = control->geometry();
    switch (align) {
    case alTop:
        return g.y();
    case alBottom:
        return -(g.y() + g.height());
    case alLeft:
        return g.x();
    case alRight:
        return -(g.x() + g.width());
    case alClient:
    case alNone:
        break;
    }
    return 0;
}

bool IsPlaced(const QWidget* control) {
    return control != nullptr && AlignOf(control) != alNone &&
           control->isVisibleTo(control->parentWidget());
}

} // namespace

void SetAlign(QWidget* control, Align align) {
    control->setProperty(kAlignProperty, static_cast<int>(align));
    if (DockLayout* layout = DockLayout::Of(control->parentWidget())) {
        layout->Realign();
    }
}

Align AlignOf(const QWidget* control) {
    const QVariant value = control->property(kAlignProperty);
    return value.isValid() ? static_cast<Align>(value.toInt()) : alNone;
}

DockLayout::DockLayout(QWidget* parent) : QLayout(parent) {
    // The style's default margins and the minimum size a layout imposes on a window would
    // both move or limit the docked controls.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

DockLayout::~DockLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void DockLayout::AddControl(QWidget* control, Align align) {
    control->setProperty(kAlignProperty, static_cast<int>(align));
    addWidget(control);
}

QList<QWidget*> DockLayout::Controls() const {
    QList<QWidget*> controls;
    for (QLayoutItem* item : items_) {
        if (QWidget* control = item->widget()) {
            controls.append(control);
        }
    }
    return controls;
}

QRect DockLayout::ClientRect() const {
    const QWidget* parent = parentWidget();
    return parent ? parent->contentsRect() - contentsMargins() : QRect();
}

void DockLayout::Realign() {
    if (parentWidget()) {
        setGeometry(parentWidget()->contentsRect());
    }
}

DockLayout* DockLayout::Of(const QWidget* parent) {
    return parent ? qobject_cast<DockLayout*>(parent->layout()) : nullptr;
}

void DockLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* DockLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* DockLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int DockLayout::count() const {
    return static_cast<int>(items_.size());
}

// What the docked controls need along each axis at their present extents.
QSize DockLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QWidget* control : Controls()) {
        if (!IsPlaced(control)) {
            continue;
        }
        const Align align = AlignOf(control);
        if (align == alTop || align == alBottom) {
            height += control->height();
        } else if (align == alLeft || align == alRight) {
            width += control->width();
        }
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize DockLayout::minimumSize() const {
    return {0, 0};
}

Qt::Orientations DockLayout::expandingDirections() const {
    return Qt::Horizontal | Qt::Vertical;
}

void DockLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    PlaceControls(contentsRect());
}

void DockLayout::PlaceControls(QRect area) {
    std::stable_sort(items_.begin(), items_.end(), [](QLayoutItem* a, QLayoutItem* b) {
        const QWidget* wa = a->widget();
        const QWidget* wb = b->widget();
        const int rankA = wa ? SideRank(AlignOf(wa)) : SideRank(alNone);
        const int rankB = wb ? SideRank(AlignOf(wb)) : SideRank(alNone);
        if (rankA != rankB) {
            return rankA < rankB;
        }
        if (!wa || !wb) {
            return false;
        }
        return DistanceFromEdge(wa, AlignOf(wa)) < DistanceFromEdge(wb, AlignOf(wb));
    });

    // Edges of what is left, right and bottom exclusive.
    int left = area.left();
    int top = area.top();
    int right = left + area.width();
    int bottom = top + area.height();
    for (QLayoutItem* item : items_) {
        QWidget* control = item->widget();
        if (!IsPlaced(control)) {
            continue;
        }
        const int width = std::max(0, right - left);
        const int height = std::max(0, bottom - top);
        switch (AlignOf(control)) {
        case alTop: {
            const int extent = control->height();
            control->setGeometry(left, top, width, extent);
            top += extent;
            break;
        }
        case alBottom: {
            const int extent = control->height();
            control->setGeometry(left, bottom - extent, width, extent);
            bottom -= extent;
            break;
        }
        case alLeft: {
            const int extent = control->width();
            control->setGeometry(left, top, extent, height);
            left += extent;
            break;
        }
        case alRight: {
            const int extent = control->width();
            control->setGeometry(right - extent, top, extent, height);
            right -= extent;
            break;
        }
        case alClient:
            control->setGeometry(left, top, width, height);
            break;
        case alNone:
            break;
        }
    }
}
