// What the pane draws, read back from its pixels: selection colours, tabs, NUL marks, the caret.
#include "pane_fixture.h"

using namespace pane_testing;

namespace {

// The pixels of a rectangle that differ from the text background.
int InkIn(TSynEdit& pane, const QImage& image, const QRect& cell) {
    QColor background = pane.palette().color(QPalette::Base);
    int ink = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y) != background)
                ++ink;
    return ink;
}

// The same for one character cell.
int InkInCell(TSynEdit& pane, const QImage& image, Position position) {
    return InkIn(pane, image,
                 QRect(pane.pointOf(position), QSize(pane.charWidth(), pane.lineHeight())));
}

// The same for a screen column of the first row.
int InkInColumn(TSynEdit& pane, const QImage& image, int column) {
    return InkIn(pane, image,
                 QRect(pane.pointOf({1, 1}) + QPoint((column - 1) * pane.charWidth(), 0),
                       QSize(pane.charWidth(), pane.lineHeight())));
}

QImage Pixels(TSynEdit& pane) {
    return pane.viewport()->grab().toImage();
}

} // namespace

class PaintingTest : public QObject {
    Q_OBJECT
private slots:
    void SelectionKeepsItsColoursWithoutFocus();
    void TabIsBlankAndNulIsMarked();
    void TextStartsTwoPixelsRightOfTheGutter();
    void CaretIsALineOrABlock();
};

void PaintingTest::SelectionKeepsItsColoursWithoutFocus() {
    ShownPane shown({"abc def"});
    TSynEdit& pane = *shown.pane;
    pane.Core().setSelection({1, 1}, {1, 4});
    pane.clearFocus();
    QImage image = Pixels(pane);
    QColor highlight = pane.palette().color(QPalette::Active, QPalette::Highlight);
    QPoint inBlank = pane.pointOf({1, 4}) - QPoint(1, -1); // the selected cell's last column
    QCOMPARE(image.pixelColor(inBlank), highlight);
    QVERIFY(image.pixelColor(pane.pointOf({1, 5}) + QPoint(0, 1)) != highlight);
}

void PaintingTest::TabIsBlankAndNulIsMarked() {
    ShownPane shown;
    TSynEdit& pane = *shown.pane;
    pane.loadBytes(std::string("\tx\0y", 4));
    pane.clearFocus(); // no caret
    QImage image = Pixels(pane);
    // The tab fills columns 1 to 4; "x", the NUL and "y" stand in columns 5 to 7.
    for (int column = 1; column <= 4; ++column)
        QCOMPARE(InkInColumn(pane, image, column), 0);
    QVERIFY(InkInColumn(pane, image, 5) > 0);
    QVERIFY(InkInColumn(pane, image, 6) > 0);
    QCOMPARE(pane.Core().positionAtColumn(1, 6), (Position{1, 3}));
}

void PaintingTest::TextStartsTwoPixelsRightOfTheGutter() {
    ShownPane shown({"|"});
    TSynEdit& pane = *shown.pane;
    pane.clearFocus();
    QImage image = Pixels(pane);
    QColor background = pane.palette().color(QPalette::Base);
    int firstInk = -1;
    for (int x = pane.gutterWidth() - 11; x < pane.gutterWidth() + 10 && firstInk < 0; ++x)
        for (int y = 0; y < pane.lineHeight(); ++y)
            if (image.pixelColor(x, y) != background)
                firstInk = x;
    QCOMPARE(pane.pointOf({1, 1}).x(), pane.gutterWidth() + 2);
    QVERIFY(firstInk >= pane.gutterWidth() + 2);
    QVERIFY(firstInk < pane.gutterWidth() + 2 + pane.charWidth());
}

// The caret inverts what it covers: two columns in insert mode, the whole cell when overwriting.
void PaintingTest::CaretIsALineOrABlock() {
    ShownPane shown({"", "x"});
    TSynEdit& pane = *shown.pane;
    int cell = pane.charWidth() * pane.lineHeight();
    QCOMPARE(InkInCell(pane, Pixels(pane), {1, 1}), pane.lineHeight()); // one column inside
    PressKey(pane, Qt::Key_Insert);
    QCOMPARE(InkInCell(pane, Pixels(pane), {1, 1}), cell);
}

QTEST_MAIN(PaintingTest)
#include "painting_test.moc"
