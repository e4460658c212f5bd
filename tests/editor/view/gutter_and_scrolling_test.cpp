// The line-number gutter's width and numbers, the scroll bars, the wheel and the scroll hint.
#include "qt_test_support/pane_fixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QScrollBar>

using namespace redcode::test_support;

namespace {

int GutterCharWidth() {
    return QFontMetrics(TSynEdit::gutterFont()).horizontalAdvance(QLatin1Char('0'));
}

// Whether anything but the background is painted in the gutter's number area of a row.
bool RowHasNumber(TSynEdit& pane, int row) {
    QImage image = pane.viewport()->grab().toImage();
    QColor background = pane.palette().color(QPalette::Base);
    for (int y = row * pane.lineHeight(); y < (row + 1) * pane.lineHeight(); ++y) {
        for (int x = 0; x < pane.gutterWidth() - 12; ++x) {
            if (image.pixelColor(x, y) != background) {
                return true;
            }
        }
    }
    return false;
}

// One past the rightmost column of a painted rectangle that is not the background, or -1.
int InkRightEnd(const QImage& image, const QRect& area, const QColor& background) {
    for (int x = area.right(); x >= area.left(); --x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixelColor(x, y) != background) {
                return x + 1;
            }
        }
    }
    return -1;
}

// How far a number's ink reaches past the end of its advance when the pane's gutter draws it
// (negative when the last glyph's ink stops short of it).
int InkPastNumberEnd(const TSynEdit& pane, const QString& number) {
    QColor background = pane.palette().color(QPalette::Base);
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(background);
    const int numberEnd = 60;
    QPainter painter(&image);
    painter.setFont(TSynEdit::gutterFont());
    painter.setPen(pane.palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(numberEnd - QFontMetrics(TSynEdit::gutterFont()).horizontalAdvance(number), 30,
                     number);
    painter.end();
    return InkRightEnd(image, image.rect(), background) - numberEnd;
}

void Wheel(TSynEdit& pane, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QPoint at(200, 100);
    QWheelEvent wheel(at, pane.viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &wheel);
}

} // namespace

class GutterAndScrollingTest : public QObject {
    Q_OBJECT
private slots:
    void GutterWidthFollowsTheLineCount_data();
    void GutterWidthFollowsTheLineCount();
    void GutterWidensAtTheHundredthTypedLineAndNarrowsBack();
    void NumbersOnlyRowsThatHoldLines();
    void FontsAndNumbersEndingTwelvePixelsLeftOfTheEdge();
    void ScrollBarsDisabledWhenAllIsInView();
    void WheelScrollsThreeLinesOrAPage();
    void ScrollHintShowsTheTopLineWhileTheThumbIsDragged();
};

void GutterAndScrollingTest::GutterWidthFollowsTheLineCount_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("digits");
    QTest::newRow("no lines") << 0 << 2;
    QTest::newRow("9 lines") << 9 << 2;
    QTest::newRow("99 lines") << 99 << 2;
    QTest::newRow("100 lines") << 100 << 3;
    QTest::newRow("1000 lines") << 1000 << 4;
}

void GutterAndScrollingTest::GutterWidthFollowsTheLineCount() {
    QFETCH(int, lines);
    QFETCH(int, digits);
    ShownPane shown(Lines(static_cast<std::size_t>(lines), "x"));
    QCOMPARE(shown.pane->gutterWidth(), 12 + digits * GutterCharWidth());
}

void GutterAndScrollingTest::GutterWidensAtTheHundredthTypedLineAndNarrowsBack() {
    ShownPane shown(Lines(99, "x"));
    TSynEdit& pane = *shown.pane;
    int twoDigits = pane.gutterWidth();
    PressKey(pane, Qt::Key_End, Qt::ControlModifier);
    PressKey(pane, Qt::Key_Return);
    QCOMPARE(pane.gutterWidth(), twoDigits + GutterCharWidth());
    PressKey(pane, Qt::Key_Backspace);
    QCOMPARE(pane.gutterWidth(), twoDigits);
}

// An empty pane numbers its first row; rows below the last line carry no number.
void GutterAndScrollingTest::NumbersOnlyRowsThatHoldLines() {
    ShownPane empty;
    QVERIFY(RowHasNumber(*empty.pane, 0));
    QVERIFY(!RowHasNumber(*empty.pane, 1));
    ShownPane three({"a", "b", "c"});
    QVERIFY(RowHasNumber(*three.pane, 2));
    QVERIFY(!RowHasNumber(*three.pane, 3));
}

// Courier New where it is installed, Liberation Mono where not: 13 pixels for the text, 11 for
// the gutter, whose numbers end 12 pixels left of its right edge whatever their length.
void GutterAndScrollingTest::FontsAndNumbersEndingTwelvePixelsLeftOfTheEdge() {
    QString family = QFontDatabase::hasFamily(QStringLiteral("Courier New"))
                         ? QStringLiteral("Courier New")
                         : QStringLiteral("Liberation Mono");
    ShownPane shown(Lines(10, "x"));
    TSynEdit& pane = *shown.pane;
    QFontInfo text(pane.font());
    QCOMPARE(text.family(), family);
    QCOMPARE(text.pixelSize(), 13);
    QFontInfo gutter(TSynEdit::gutterFont());
    QCOMPARE(gutter.family(), family);
    QCOMPARE(gutter.pixelSize(), 11);

    pane.clearFocus(); // no caret
    QImage image = pane.viewport()->grab().toImage();
    QColor background = pane.palette().color(QPalette::Base);
    for (int line : {1, 10}) {
        QRect row(0, (line - 1) * pane.lineHeight(), pane.gutterWidth(), pane.lineHeight());
        QCOMPARE(InkRightEnd(image, row, background),
                 pane.gutterWidth() - 12 + InkPastNumberEnd(pane, QString::number(line)));
    }
}

void GutterAndScrollingTest::ScrollBarsDisabledWhenAllIsInView() {
    ShownPane shown(Lines(10, "x"));
    TSynEdit& pane = *shown.pane;
    QVERIFY(pane.verticalScrollBar()->isVisible());
    QVERIFY(!pane.verticalScrollBar()->isEnabled());
    QVERIFY(pane.horizontalScrollBar()->isEnabled()); // 1024 columns never fit
    QCOMPARE(pane.horizontalScrollBar()->maximum(), 1024 - pane.visibleColumns());

    SetLines(pane, Lines(200, "x"));
    QVERIFY(pane.verticalScrollBar()->isEnabled());
    // The last line can come up to the bottom row, no further.
    QCOMPARE(pane.verticalScrollBar()->maximum(), 200 - pane.visibleLines());
}

void GutterAndScrollingTest::WheelScrollsThreeLinesOrAPage() {
    ShownPane shown(Lines(500, "x"));
    TSynEdit& pane = *shown.pane;
    Wheel(pane, -120);
    QCOMPARE(pane.core().topLine(), 4);
    Wheel(pane, -60);
    Wheel(pane, -60); // two half notches make one
    QCOMPARE(pane.core().topLine(), 7);
    Wheel(pane, -120, Qt::ControlModifier);
    QCOMPARE(pane.core().topLine(), 7 + pane.visibleLines());
    Wheel(pane, 240);
    QCOMPARE(pane.core().topLine(), 1 + pane.visibleLines());
    QCOMPARE(pane.core().caret(), (Position{1, 1}));
}

void GutterAndScrollingTest::ScrollHintShowsTheTopLineWhileTheThumbIsDragged() {
    ShownPane shown(Lines(500, "x"));
    TSynEdit& pane = *shown.pane;
    QScrollBar* bar = pane.verticalScrollBar();
    QCOMPARE(pane.scrollHintText(), QString());
    bar->setSliderDown(true);
    QCOMPARE(pane.scrollHintText(), QStringLiteral("Top Line: 1"));
    bar->setSliderPosition(41);
    QCOMPARE(pane.scrollHintText(), QStringLiteral("Top Line: 42"));
    QCOMPARE(pane.core().topLine(), 42);
    bar->setSliderDown(false);
    QCOMPARE(pane.scrollHintText(), QString());
}

QTEST_MAIN(GutterAndScrollingTest)
#include "gutter_and_scrolling_test.moc"
