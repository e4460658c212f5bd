// TSplitter: a docked bar that the user drags to resize the control on its docked side.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace redcode::controls {
class InvertingBar;
}

// rsUpdate resizes the pane at every move; rsPattern moves a checkered bar and resizes the
// pane when the button is released.
enum TResizeStyle { rsUpdate, rsPattern };

// Docked alBottom (or alTop) it resizes the control directly below (above) it; docked alRight
// (alLeft), the control directly right (left) of it. Its Align is set like any control's, with
// SetAlign or DockLayout::AddControl; the pointer follows the side. A flat bar in the
// button-face colour that never takes the focus.
class TSplitter : public QWidget {
    Q_OBJECT
public:
    explicit TSplitter(QWidget* parent = nullptr);
    ~TSplitter() override;

    int MinSize() const { return minSize_; }
    void SetMinSize(int minSize) { minSize_ = minSize; }
    bool AutoSnap() const { return autoSnap_; }
    void SetAutoSnap(bool autoSnap) { autoSnap_ = autoSnap; }
    TResizeStyle ResizeStyle() const { return resizeStyle_; }
    void SetResizeStyle(TResizeStyle style) { resizeStyle_ = style; }

    bool IsDragging() const { return drag_.has_value(); }
    // The bar an rsPattern drag shows, or nullptr before the first such drag.
    const QWidget* PatternBar() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Drag {
        QPointer<QWidget> pane;
        QPoint pressPosition; // global, as the splitter itself moves under an rsUpdate drag
        int startExtent = 0;
        int least = 0;
        int greatest = 0;
        int requested = 0; // within the limits, before the snap
        int extent = 0;    // what the pane gets: requested, or 0 when snapped
    };

    bool Vertical() const; // docked to the top or bottom, dragged up and down
    QWidget* FindPane() const;
    int ExtentOf(const QWidget* control) const;
    int GreatestExtent(const QWidget* pane) const;
    void SetPaneExtent(QWidget* pane, int extent);
    void ShowPatternBar(const Drag& drag);
    void FinishDrag();
    void EndDrag();

    int minSize_ = 30;
    bool autoSnap_ = true;
    TResizeStyle resizeStyle_ = rsPattern;
    std::optional<Drag> drag_;
    QPointer<redcode::controls::InvertingBar> patternBar_;
};
