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

// Top and bottom share the parent's height, left and right its width.
bool OnVerticalAxis(Align align) {
    return align == alTop || align == alBottom;
}

int ExtentAcrossSide(const QWidget* control) {
    return OnVerticalAxis(AlignOf(control)) ? control->height() : control->width();
}

bool KeepsItsExtent(const QWidget* control) {
    const QSizePolicy policy = control->sizePolicy();
    return !(
        (OnVerticalAxis(AlignOf(control)) ? policy.verticalPolicy() : policy.horizontalPolicy()) &
        QSizePolicy::ShrinkFlag);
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
    for (const Docked& docked : items_) {
        if (QWidget* control = docked.item->widget()) {
            controls.append(control);
        }
    }
    return controls;
}

QRect DockLayout::ClientRect() const {
    const QWidget* parent = parentWidget();
    return parent ? parent->contentsRect() - contentsMargins() : QRect();
}

void DockLayout::SetClientMinSize(int minSize) {
    clientMinSize_ = std::max(minSize, 0);
    Realign();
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
    items_.append({item});
    invalidate();
}

QLayoutItem* DockLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index).item : nullptr;
}

QLayoutItem* DockLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index).item : nullptr;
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
    std::stable_sort(items_.begin(), items_.end(), [](const Docked& a, const Docked& b) {
        const QWidget* wa = a.item->widget();
        const QWidget* wb = b.item->widget();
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

    // An extent other than the one this layout gave was set from outside (a splitter, the
    // program): that is the control's own extent from now on.
    for (Docked& docked : items_) {
        const QWidget* control = docked.item->widget();
        if (IsPlaced(control) && AlignOf(control) != alClient) {
            const int extent = ExtentAcrossSide(control);
            if (docked.givenAs != AlignOf(control) || extent != docked.given) {
                docked.wanted = extent;
            }
        }
    }
    ShareOut(area.height(), true);
    ShareOut(area.width(), false);

    // Edges of what is left, right and bottom exclusive.
    int left = area.left();
    int top = area.top();
    int right = left + area.width();
    int bottom = top + area.height();
    for (const Docked& docked : items_) {
        QWidget* control = docked.item->widget();
        if (!IsPlaced(control)) {
            continue;
        }
        const int width = std::max(0, right - left);
        const int height = std::max(0, bottom - top);
        const int extent = docked.given;
        switch (AlignOf(control)) {
        case alTop:
            control->setGeometry(left, top, width, extent);
            top += extent;
            break;
        case alBottom:
            control->setGeometry(left, bottom - extent, width, extent);
            bottom -= extent;
            break;
        case alLeft:
            control->setGeometry(left, top, extent, height);
            left += extent;
            break;
        case alRight:
            control->setGeometry(right - extent, top, extent, height);
            right -= extent;
            break;
        case alClient:
            control->setGeometry(left, top, width, height);
            break;
        case alNone:
            break;
        }
    }
}

// Gives the controls docked to the sides of one axis their extents out of `room`, in the order
// the class comment gives.
void DockLayout::ShareOut(int room, bool vertical) {
    QList<Docked*> sides;
    bool hasClient = false;
    for (Docked& docked : items_) {
        const QWidget* control = docked.item->widget();
        if (!IsPlaced(control)) {
            continue;
        }
        const Align align = AlignOf(control);
        if (align == alClient) {
            hasClient = true;
        } else if (OnVerticalAxis(align) == vertical) {
            sides.append(&docked);
        }
    }
    room = std::max(room, 0);
    const auto give = [&room](Docked* docked) {
        docked->given = std::min(docked->wanted, room);
        docked->givenAs = AlignOf(docked->item->widget());
        room -= docked->given;
    };
    for (Docked* docked : sides) {
        if (KeepsItsExtent(docked->item->widget())) {
            give(docked);
        }
    }
    room -= hasClient ? std::min(clientMinSize_, room) : 0;
    for (Docked* docked : sides) {
        if (!KeepsItsExtent(docked->item->widget())) {
            give(docked);
        }
    }
}
