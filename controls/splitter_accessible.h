// What a screen reader learns of a splitter: a separator whose value is its position along the
// way it is dragged, in pixels from its parent's left or top edge.
#pragma once

#include <QAccessibleWidget>

class TSplitter;

namespace redcode::controls {

class TSplitterAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TSplitterAccessible(TSplitter* splitter);

    // Announces the splitter's new position to a screen reader, when one listens.
    static void AnnouncePosition(TSplitter* splitter);

    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;
};

} // namespace redcode::controls
