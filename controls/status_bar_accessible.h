// What a screen reader learns of a status bar: one label per panel, carrying the panel's text.
#pragma once

#include <QAccessibleWidget>

#include <vector>

class TStatusBar;

namespace redcode::controls {

class TStatusBarAccessible : public QAccessibleWidget {
public:
    explicit TStatusBarAccessible(TStatusBar* bar);
    ~TStatusBarAccessible() override;

    // Announces a panel's new text to a screen reader, when one listens.
    static void AnnouncePanelText(TStatusBar* bar, int index);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    TStatusBar* Bar() const;

private:
    // The panels' interfaces, made when first asked for and owned by Qt's registry.
    mutable std::vector<QAccessible::Id> panels_;
};

} // namespace redcode::controls
