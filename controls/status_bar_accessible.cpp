// The status bar's panels as labels for a screen reader, and their changes as name events.
#include "status_bar_accessible.h"

#include "controls/status_bar.h"

#include <QPointer>

namespace redcode::controls {

namespace {

// One panel: a label named by its text, where the panel is on screen.
class PanelAccessible : public QAccessibleInterface {
public:
    PanelAccessible(TStatusBar* bar, int index) : bar_(bar), index_(index) {}

    // The guarded pointer turns null once the bar is destroyed, so a panel a screen reader still
    // holds turns invalid instead of reaching into a dead widget.
    bool isValid() const override { return bar_ && index_ < bar_->PanelCount(); }
    // A panel is painted by the bar and has no QObject of its own; it is therefore registered and
    // announced through its interface, and finds its window through its parent.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return bar_ ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text type) const override {
        return type == QAccessible::Name && isValid() ? bar_->PanelText(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect panel = bar_->PanelRect(index_);
        // PanelRect answers in the bar's coordinates, so only the corner is mapped to the screen.
        // The last panel reaches the bar's right edge whatever its set width: with widths 60 and
        // 80 in a bar 200 wide, panel 1 is reported 140 wide.
        return {bar_->mapToGlobal(panel.topLeft()), panel.size()};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !bar_ || !bar_->isVisible();
        return state;
    }

private:
    QPointer<TStatusBar> bar_;
    int index_;
};

} // namespace

TStatusBarAccessible::TStatusBarAccessible(TStatusBar* bar)
    : QAccessibleWidget(bar, QAccessible::StatusBar) {}

TStatusBarAccessible::~TStatusBarAccessible() {
    // With no QObject behind them, the panels' interfaces do not go away with one; they stay
    // registered until deleted here by id.
    for (const QAccessible::Id id : panels_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

TStatusBar* TStatusBarAccessible::Bar() const {
    return static_cast<TStatusBar*>(widget());
}

int TStatusBarAccessible::childCount() const {
    return Bar()->PanelCount();
}

QAccessibleInterface* TStatusBarAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // Panels are registered on demand and without gaps, so that position i in panels_ is always
    // panel i: a first request for child 2 registers 0, 1 and 2. Later requests get the same
    // interface back.
    while (static_cast<int>(panels_.size()) <= index) {
        auto* panel = new PanelAccessible(Bar(), static_cast<int>(panels_.size()));
        panels_.push_back(QAccessible::registerAccessibleInterface(panel));
    }
    return QAccessible::accessibleInterface(panels_[static_cast<std::size_t>(index)]);
}

int TStatusBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Compares identity among the panels registered so far; anything else, null included unless an
    // id no longer resolves, gives -1.
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (QAccessible::accessibleInterface(panels_[i]) == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QAccessibleInterface* TStatusBarAccessible::childAt(int x, int y) const {
    // Takes screen coordinates, as rect() returns them. The gap to the right of a panel's frame
    // counts as part of that panel.
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* panel = child(i);
        if (panel->rect().contains(x, y)) {
            return panel;
        }
    }
    return nullptr;
}

// Call it after the new text is stored, as SetPanelText does: the event carries no text, and a
// listener reads the name back from the panel.
void TStatusBarAccessible::AnnouncePanelText(TStatusBar* bar, int index) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(bar);
    if (QAccessibleInterface* panel = barInterface ? barInterface->child(index) : nullptr) {
        QAccessibleEvent renamed(panel, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

} // namespace redcode::controls
