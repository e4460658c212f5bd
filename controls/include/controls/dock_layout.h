// Docking layout: shares a widget's area out among its children by each child's Align.
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

class QWidget;

// The side a control is docked to; alNone leaves it at its own bounds.
enum Align { alNone, alTop, alBottom, alLeft, alRight, alClient };

namespace redcode::controls {

// Align is a property of the control itself, so any widget (an editor pane, a plain QWidget)
// can be docked and a splitter can read its neighbours' sides. Setting it lays the parent out.
void SetAlign(QWidget* control, Align align);
Align AlignOf(const QWidget* control);

// Places the docked children of its widget: top first, then bottom, left, right, and the
// client last; among controls docked to one side the one now nearest that edge goes first.
// A docked control keeps its own extent across its side and spans the rest along it. Runs on
// every resize of the widget; controls that are explicitly hidden or alNone are left alone.
//
// When the widget is too small for every control's extent, the room along each axis goes in
// this order: the controls whose size policy along it does not shrink (a splitter, a tool
// panel), in placing order; then the client's MinSize; then the other controls in placing
// order, each no more than is left; the client gets whatever remains, down to nothing. A
// control that gave way gets its own extent back when the room returns.
class DockLayout : public QLayout {
    Q_OBJECT
public:
    // Installs itself on parent with no margins and no size limits for the parent.
    explicit DockLayout(QWidget* parent);
    ~DockLayout() override;

    // Makes control a child of the layout's widget, docked to align.
    void AddControl(QWidget* control, Align align);

    // The docked controls, in the order in which the last layout placed them.
    QList<QWidget*> Controls() const;

    // The area shared out: the widget's contents less the layout's margins.
    QRect ClientRect() const;

    // What the client keeps on each axis before the controls that may shrink take theirs.
    int ClientMinSize() const { return clientMinSize_; }
    void SetClientMinSize(int minSize);

    // Lays out now, for a control that changed its own extent.
    void Realign();

    // The docking layout of parent, or nullptr.
    static DockLayout* Of(const QWidget* parent);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Docked {
        QLayoutItem* item = nullptr;
        int wanted = 0; // the control's own extent across its side
        int given = 0;  // what the last layout gave it, docked as givenAs
        Align givenAs = alNone;
    };

    void PlaceControls(QRect area);
    void ShareOut(int room, bool vertical);

    // Kept in the order of the last layout: a tie in distance from an edge (a pane collapsed
    // to 0 against its splitter) then keeps the order they had.
    QList<Docked> items_;
    int clientMinSize_ = 0;
};

} // namespace redcode::controls
