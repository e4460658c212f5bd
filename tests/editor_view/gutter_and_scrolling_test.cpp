// The line-number gutter's width and numbers, the scroll bars, the wheel and the scroll hint.
#include "pane_fixture.h"

#include <QScrollBar>

using namespace pane_testing;

namespace {

int GutterCharWidth() {
    return QFontMetrics(TSynEdit::gutterFont()).horizontalAdvance(QLatin1Char('0'));
}

// Whether anything but the background is painted in the gutter's number area of a row.
bool RowHasNumber(TSynEdit& pane, int row) {
    QImage image = pane.viewport()->grab().toImage();
    QColor background = pane.palette().color(QPalette::Base);
    for (int y = row * pane.lineHeight(); y < (row + 1) * pane.lineHeight(); ++y)
        for (int x = 0; x < pane.gutterWidth() - 12; ++x)
            if (image.pixelColor(x, y) != background)
                return true;
    return false;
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
    QCOMPARE(pane.Core().topLine(), 4);
    Wheel(pane, -60);
    Wheel(pane, -60); // two half notches make one
    QCOMPARE(pane.Core().topLine(), 7);
    Wheel(pane, -120, Qt::ControlModifier);
    QCOMPARE(pane.Core().topLine(), 7 + pane.visibleLines());
    Wheel(pane, 240);
    QCOMPARE(pane.Core().topLine(), 1 + pane.visibleLines());
    QCOMPARE(pane.Core().caret(), (Position{1, 1}));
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
    QCOMPARE(pane.Core().topLine(), 42);
    bar->setSliderDown(false);
    QCOMPARE(pane.scrollHintText(), QString());
}

QTEST_MAIN(GutterAndScrollingTest)
#include "gutter_and_scrolling_test.moc"
