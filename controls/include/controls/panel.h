// TPanel: a raised 1-pixel frame in the button-face colour that docks its children inside it.
#pragma once

#include <QString>
#include <QWidget>

namespace redcode::controls {
class DockLayout;
}

// Its children are docked by their Align inside the bevel; the caption is drawn centred, so
// the blank caption the window gives its panels shows nothing. Never takes the focus.
class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    redcode::controls::DockLayout* Layout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    redcode::controls::DockLayout* layout_;
    QString caption_;
};
