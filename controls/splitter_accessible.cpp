// The splitters as separators for a screen reader, with their position as a value.
#include "splitter_accessible.h"

#include "controls/splitter.h"
#include "dock_side.h"

namespace redcode::controls {

TSplitterAccessible::TSplitterAccessible(TSplitter* splitter)
    : QAccessibleWidget(splitter, QAccessible::Separator) {}

void TSplitterAccessible::AnnouncePosition(TSplitter* splitter) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(splitter);
    if (QAccessibleValueInterface* value = accessible ? accessible->valueInterface() : nullptr) {
        QAccessibleValueChangeEvent moved(splitter, value->currentValue());
        QAccessible::updateAccessibility(&moved);
    }
}

void* TSplitterAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

// Along the axis of the side it is docked to: the way it is dragged.
QVariant TSplitterAccessible::currentValue() const {
    return Along(AlignOf(widget()), widget()->pos());
}

// The position follows the user's drags only.
void TSplitterAccessible::setCurrentValue(const QVariant&) {}

QVariant TSplitterAccessible::maximumValue() const {
    const QWidget* parent = widget()->parentWidget();
    if (!parent) {
        return 0;
    }
    const Align side = AlignOf(widget());
    return ExtentAlong(side, parent->size()) - ExtentAlong(side, widget()->size());
}

QVariant TSplitterAccessible::minimumValue() const {
    return 0;
}

QVariant TSplitterAccessible::minimumStepSize() const {
    return 1;
}

} // namespace redcode::controls
