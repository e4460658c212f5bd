// Docking layout: shares a widget's area out among its children by each child's Align.
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

class QWidget;

// The side a control is docked to; alNone leaves it at its own bounds.
enum Align { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Align is a property of the control itself, so any widget (an editor pane, a plain QWidget)
// can be docked and a splitter can read its neighbours' sides. Setting it lays the parent out.
void SetAlign(QWidget* control, Align align);
Align AlignOf(const QWidget* control);

// Places the docked children of its widget: top first, then bottom, left, right, and the
// client last; among controls docked to one side the one now nearest that edge goes first.
// A docked control keeps its own extent across its side and spans the rest along it. Runs on
// every resize of the widget; controls that are explicitly hidden or alNone are left alone.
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
    void PlaceControls(QRect area);

    // Kept in the order of the last layout: a tie in distance from an edge (a pane collapsed
    // to 0 against its splitter) then keeps the order they had.
    QList<QLayoutItem*> items_;
};
