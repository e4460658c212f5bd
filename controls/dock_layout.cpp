// Docking layout: shares a widget's area out among its children by each child's Align.
#include "controls/dock_layout.h"

#include "dock_side.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace redcode::controls {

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
    return IsSide(align) ? Inward(align) * OuterEdge(align, control->geometry()) : 0;
}

bool IsPlaced(const QWidget* control) {
    return control != nullptr && AlignOf(control) != alNone &&
           control->isVisibleTo(control->parentWidget());
}

int ExtentAcrossSide(const QWidget* control) {
    return ExtentAlong(AlignOf(control), control->size());
}

bool KeepsItsExtent(const QWidget* control) {
    const QSizePolicy policy = control->sizePolicy();
    return !((IsVertical(AlignOf(control)) ? policy.verticalPolicy() : policy.horizontalPolicy()) &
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
        if (IsSide(align)) {
            (IsVertical(align) ? height : width) += ExtentAlong(align, control->size());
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

    // What is left for the controls still to come. Where the parent's border leaves less than
    // nothing it runs negative; a control placed there is empty, never negative.
    QRect rest = area;
    for (const Docked& docked : items_) {
        QWidget* control = docked.item->widget();
        if (!IsPlaced(control)) {
            continue;
        }
        const Align align = AlignOf(control);
        QRect bounds = rest;
        if (align != alClient) {
            bounds = WithExtent(align, rest, docked.given);
            rest = WithoutStrip(align, rest, docked.given);
        }
        bounds.setSize(bounds.size().expandedTo(QSize(0, 0)));
        control->setGeometry(bounds);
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
        } else if (IsVertical(align) == vertical) {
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

} // namespace redcode::controls
