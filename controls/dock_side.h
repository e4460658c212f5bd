// Side geometry: which way a side a control is docked to runs, and where its outer edge lies.
#pragma once

#include "controls/dock_layout.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace redcode::controls {

// The four sides have an axis and an outer edge; alClient and alNone have neither.
constexpr bool IsSide(Align align) {
    return align == alTop || align == alBottom || align == alLeft || align == alRight;
}

// Top and bottom share the parent's height, left and right its width.
constexpr bool IsVertical(Align side) {
    return side == alTop || side == alBottom;
}

// +1 where the axis runs from the side's outer edge into the parent (top, left), -1 where it runs
// towards it (bottom, right).
constexpr int Inward(Align side) {
    return side == alBottom || side == alRight ? -1 : 1;
}

// The extent of a size, and the part of a point, along the side's axis.
inline int ExtentAlong(Align side, QSize size) {
    return IsVertical(side) ? size.height() : size.width();
}
inline int Along(Align side, QPoint point) {
    return IsVertical(side) ? point.y() : point.x();
}

// The edge of rect that faces the parent's border on that side; the far edges (bottom, right)
// are exclusive, one past the rect.
inline int OuterEdge(Align side, const QRect& rect) {
    const int start = IsVertical(side) ? rect.y() : rect.x();
    return Inward(side) > 0 ? start : start + ExtentAlong(side, rect.size());
}

// The edge of rect that faces the middle of the parent.
inline int InnerEdge(Align side, const QRect& rect) {
    return OuterEdge(side, rect) + Inward(side) * ExtentAlong(side, rect.size());
}

// rect moved along the side's axis until its outer edge lies at edge; other aligns leave it.
inline QRect MovedToOuterEdge(Align side, QRect rect, int edge) {
    if (IsSide(side)) {
        const int shift = edge - OuterEdge(side, rect);
        rect.translate(IsVertical(side) ? QPoint(0, shift) : QPoint(shift, 0));
    }
    return rect;
}

// rect with a new extent along the side's axis, its outer edge kept where it is.
inline QRect WithExtent(Align side, QRect rect, int extent) {
    if (!IsSide(side)) {
        return rect;
    }
    const int edge = OuterEdge(side, rect);
    if (IsVertical(side)) {
        rect.setHeight(extent);
    } else {
        rect.setWidth(extent);
    }
    return MovedToOuterEdge(side, rect, edge);
}

// rect less the strip of that extent along its outer edge: what is left once a control docked to
// the side has taken its extent.
inline QRect WithoutStrip(Align side, const QRect& rect, int extent) {
    const QMargins strip(side == alLeft ? extent : 0, side == alTop ? extent : 0,
                         side == alRight ? extent : 0, side == alBottom ? extent : 0);
    return rect.marginsRemoved(strip);
}

} // namespace redcode::controls
