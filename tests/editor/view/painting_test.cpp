// What the pane draws, read back from its pixels: selection colours, tabs, NUL marks, the caret.
#include "qt_test_support/pane_fixture.h"

using namespace redcode::test_support;

namespace {

// The pixels of a rectangle that differ from the text background.
int InkIn(TSynEdit& pane, const QImage& image, const QRect& cell) {
    QColor background = pane.palette().color(QPalette::Base);
    int ink = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (image.pixelColor(x, y) != background) {
                ++ink;
            }
        }
    }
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

// The x of the darkest pixel column in a rectangle (the stem of a bar), -1 when it holds no ink.
int DarkestColumn(const QImage& image, const QRect& cell) {
    int darkest = -1;
    int mostInk = 0;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        int ink = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            ink += 255 - qGray(image.pixel(x, y));
        }
        if (ink > mostInk) {
            mostInk = ink;
            darkest = x;
        }
    }
    return darkest;
}

} // namespace

class PaintingTest : public QObject {
    Q_OBJECT
private slots:
    void SelectionKeepsItsColoursWithoutFocus();
    void TabIsBlankAndNulIsMarked();
    void EveryByteTakesOneColumn();
    void TextStartsTwoPixelsRightOfTheGutter();
    void CaretIsALineOrABlock();
};

void PaintingTest::SelectionKeepsItsColoursWithoutFocus() {
    ShownPane shown({"abc def"});
    TSynEdit& pane = *shown.pane;
    pane.core().setSelection({1, 1}, {1, 4});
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
    for (int column = 1; column <= 4; ++column) {
        QCOMPARE(InkInColumn(pane, image, column), 0);
    }
    QVERIFY(InkInColumn(pane, image, 5) > 0);
    QVERIFY(InkInColumn(pane, image, 6) > 0);
    QCOMPARE(pane.core().positionAtColumn(1, 6), (Position{1, 3}));
}

// Whatever the font makes of a byte's character (a zero-wide soft hyphen, a missing glyph), the
// text after it stays on the column grid: in "|<byte>|" the second bar stands two columns right
// of the first (a tab's, at the next stop). And every byte but the blanks shows something in its
// cell.
void PaintingTest::EveryByteTakesOneColumn() {
    ShownPane shown({}, {300, 80});
    TSynEdit& pane = *shown.pane;
    pane.clearFocus(); // no caret
    QStringList offGrid;
    QStringList unseen;
    for (int byte = 0x01; byte <= 0xFF; ++byte) {
        if (byte == '\r' || byte == '\n') {
            continue;
        }
        pane.loadBytes(std::string{'|', static_cast<char>(byte), '|'});
        QImage image = Pixels(pane);
        int columnsApart = byte == '\t' ? 4 : 2; // the tab reaches the stop before column 5
        QRect firstCell(pane.pointOf({1, 1}), QSize(pane.charWidth(), pane.lineHeight()));
        int first = DarkestColumn(image, firstCell);
        int second = DarkestColumn(image, firstCell.translated(columnsApart * pane.charWidth(), 0));
        QString name = QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
        if (first < 0 || second != first + columnsApart * pane.charWidth()) {
            offGrid << name;
        }
        bool blank = byte == '\t' || byte == ' ' || byte == 0xA0;
        if (!blank && InkInColumn(pane, image, 2) == 0) {
            unseen << name;
        }
    }
    QCOMPARE(offGrid.join(u' '), QString());
    QCOMPARE(unseen.join(u' '), QString());
}

void PaintingTest::TextStartsTwoPixelsRightOfTheGutter() {
    ShownPane shown({"|"});
    TSynEdit& pane = *shown.pane;
    pane.clearFocus();
    QImage image = Pixels(pane);
    QColor background = pane.palette().color(QPalette::Base);
    int firstInk = -1;
    for (int x = pane.gutterWidth() - 11; x < pane.gutterWidth() + 10 && firstInk < 0; ++x) {
        for (int y = 0; y < pane.lineHeight(); ++y) {
            if (image.pixelColor(x, y) != background) {
                firstInk = x;
            }
        }
    }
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
