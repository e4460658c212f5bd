// TStatusBar: a 19-pixel bar of sunken panels with left-aligned text in the system's status font.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

// Panels are numbered from 0 at the left; each is as wide as its Width except the last, which
// reaches to the bar's right end. Shows no size grip and never takes the focus.
class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    void AddPanel(const QString& text, int width);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    QString PanelText(int index) const;
    // Repaints that panel only, and nothing when it already shows text: the caret readout
    // writes the same texts many times over.
    void SetPanelText(int index, const QString& text);
    // The panel's span across the full height of the bar.
    QRect PanelRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Panel {
        QString Text;
        int Width;
    };
    std::vector<Panel> panels_;
};
