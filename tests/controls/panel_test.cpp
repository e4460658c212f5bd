// Tests of the panel's look: a raised 1-pixel bevel around a plain button-face area.
#include "controls/panel.h"

#include "controls/system_colors.h"

#include <QImage>
#include <QTest>

class PanelTest : public QObject {
    Q_OBJECT
private slots:
    void DrawsARaisedBevelAroundAnEmptyFace();
    void ShowsACaptionThatIsNotBlank();
};

namespace {

QImage Render(TPanel& panel) {
    return panel.grab().toImage();
}

int PixelsOtherThan(const QImage& image, QRect area, QColor colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixel(x, y) != colour.rgb(); // QColor keeps 16 bits a channel
        }
    }
    return count;
}

} // namespace

// The window's panels have a blank caption: inside the bevel there is nothing but the face.
void PanelTest::DrawsARaisedBevelAroundAnEmptyFace() {
    TPanel panel;
    panel.SetCaption(" ");
    panel.resize(60, 30);
    const QImage image = Render(panel);
    const QColor light = clBtnHighlight(panel.palette());
    const QColor dark = clBtnShadow(panel.palette());
    QCOMPARE(PixelsOtherThan(image, QRect(0, 0, 59, 1), light), 0); // top, up to the corner
    QCOMPARE(PixelsOtherThan(image, QRect(0, 0, 1, 29), light), 0); // left
    QCOMPARE(PixelsOtherThan(image, QRect(59, 0, 1, 30), dark), 0); // right, both corners
    QCOMPARE(PixelsOtherThan(image, QRect(0, 29, 60, 1), dark), 0); // bottom
    QCOMPARE(PixelsOtherThan(image, QRect(1, 1, 58, 28), clBtnFace(panel.palette())), 0);
}

void PanelTest::ShowsACaptionThatIsNotBlank() {
    TPanel panel;
    panel.SetCaption("Wm");
    panel.resize(60, 30);
    QVERIFY(PixelsOtherThan(Render(panel), QRect(1, 1, 58, 28), clBtnFace(panel.palette())) > 0);
}

QTEST_MAIN(PanelTest)
#include "panel_test.moc"
