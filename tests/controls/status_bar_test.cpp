// Tests of the status bar: panel spans, its own font, and repainting only what changed.
#include "controls/status_bar.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>

namespace {

// The caret readout's bar: four panels of 100, 100, 130 and 50.
void AddReadoutPanels(TStatusBar& bar) {
    bar.AddPanel("Y:", 100);
    bar.AddPanel("X: ", 100);
    bar.AddPanel("Offset:", 130);
    bar.AddPanel("", 50);
}

// Collects the regions of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QList<QRegion> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted.append(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }
};

} // namespace

class StatusBarTest : public QObject {
    Q_OBJECT
private slots:
    void LastPanelReachesTheRightEnd_data();
    void LastPanelReachesTheRightEnd();
    void KeepsTheStatusFontInsideAWindowWithItsOwn();
    void RepaintsOnlyAPanelWhoseTextChanged();
};

void StatusBarTest::LastPanelReachesTheRightEnd_data() {
    QTest::addColumn<int>("barWidth");
    QTest::newRow("main pane at start") << 1040;
    QTest::newRow("narrower than the panels") << 300;
}

void StatusBarTest::LastPanelReachesTheRightEnd() {
    QFETCH(int, barWidth);
    TStatusBar bar;
    AddReadoutPanels(bar);
    bar.resize(barWidth, bar.height());
    QCOMPARE(bar.height(), 19);
    QCOMPARE(bar.PanelRect(0), QRect(0, 0, 100, 19));
    QCOMPARE(bar.PanelRect(1), QRect(100, 0, 100, 19));
    QCOMPARE(bar.PanelRect(2), QRect(200, 0, 130, 19));
    QCOMPARE(bar.PanelRect(3).left(), 330);
    QCOMPARE(bar.PanelRect(3).x() + bar.PanelRect(3).width(), std::max(330, barWidth));
}

// The window's font reaches the panels and buttons, but not the bar, whenever it is set.
void StatusBarTest::KeepsTheStatusFontInsideAWindowWithItsOwn() {
    QWidget window;
    auto* madeBefore = new TStatusBar(&window);
    QFont windowFont("Tahoma");
    windowFont.setPixelSize(23);
    window.setFont(windowFont);
    auto* madeAfter = new TStatusBar(&window);
    QCOMPARE(madeBefore->font(), QApplication::font("QStatusBar"));
    QCOMPARE(madeAfter->font(), QApplication::font("QStatusBar"));
    QVERIFY(madeAfter->font().pixelSize() != 23);
}

// The readout writes every panel on every caret event, mostly with the texts they show.
void StatusBarTest::RepaintsOnlyAPanelWhoseTextChanged() {
    TStatusBar bar;
    AddReadoutPanels(bar);
    bar.resize(1040, 19);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    PaintRecorder recorder(&bar);
    QCoreApplication::processEvents();
    recorder.painted.clear();

    bar.SetPanelText(0, "Y:");
    bar.SetPanelText(1, "X: ");
    bar.SetPanelText(2, "Offset: 17");
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(recorder.painted, QList<QRegion>{QRegion(bar.PanelRect(2))});
    QCOMPARE(bar.PanelText(2), QString("Offset: 17"));
}

QTEST_MAIN(StatusBarTest)
#include "status_bar_test.moc"
