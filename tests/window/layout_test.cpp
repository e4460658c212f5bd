// Tests of the main window's layout: the controls' rectangles, resizing, and both splitters.
#include "form_fixture.h"

#include "controls/panel.h"
#include "controls/splitter.h"
#include "controls/status_bar.h"
#include "controls/tbutton.h"
#include "qt_test_support/controls_in_window.h"

#include <map>

using redcode::test_support::InWindow;
using redcode::test_support::PointerDrag;

namespace {

std::map<QString, QWidget*> Controls(TFormMain& f) {
    return {{"Panel1", f.Panel1},           {"Panel2", f.Panel2},
            {"SynEditMain", f.SynEditMain}, {"StatusBar1", f.StatusBar1},
            {"Splitter2", f.Splitter2},     {"SynEditAssembly", f.SynEditAssembly},
            {"Splitter1", f.Splitter1},     {"SynEditMessage", f.SynEditMessage},
            {"ButtonLoad", f.ButtonLoad},   {"ButtonCompile", f.ButtonCompile},
            {"ButtonSave", f.ButtonSave}};
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void ControlsAtTheInitialClientSize_data();
    void ControlsAtTheInitialClientSize();
    void ResizingGoesToTheMainPaneOnly_data();
    void ResizingGoesToTheMainPaneOnly();
    void SplittersStopAtTheWindowsLimitsAndSnap_data();
    void SplittersStopAtTheWindowsLimitsAndSnap();
    void Splitter1ResizesLiveAndSplitter2OnRelease();
    void EscapeEndsADragStartedInTheWindow();
    void ASmallWindowKeepsThePanelAndTheSplitters_data();
    void ASmallWindowKeepsThePanelAndTheSplitters();
    void SplittersStillWorkInASmallWindow();
};

void LayoutTest::ControlsAtTheInitialClientSize_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 1291, 41);
    QTest::newRow("Panel2") << "Panel2" << QRect(0, 41, 1042, 867);
    QTest::newRow("SynEditMain") << "SynEditMain" << QRect(1, 42, 1040, 846);
    QTest::newRow("StatusBar1") << "StatusBar1" << QRect(1, 888, 1040, 19);
    QTest::newRow("Splitter2") << "Splitter2" << QRect(1042, 41, 6, 867);
    QTest::newRow("SynEditAssembly") << "SynEditAssembly" << QRect(1048, 41, 243, 867);
    QTest::newRow("Splitter1") << "Splitter1" << QRect(0, 908, 1291, 5);
    QTest::newRow("SynEditMessage") << "SynEditMessage" << QRect(0, 913, 1291, 124);
    QTest::newRow("ButtonLoad") << "ButtonLoad" << QRect(8, 8, 75, 25);
    QTest::newRow("ButtonCompile") << "ButtonCompile" << QRect(96, 8, 75, 25);
    QTest::newRow("ButtonSave") << "ButtonSave" << QRect(184, 8, 75, 25);
}

// In window coordinates; the buttons' are the same relative to Panel1, which starts at 0, 0.
void LayoutTest::ControlsAtTheInitialClientSize() {
    QFETCH(QString, control);
    QFETCH(QRect, placed);
    ShownForm f;
    QCOMPARE(f.form.size(), QSize(1291, 1037));
    QCOMPARE(InWindow(Controls(f.form).at(control)), placed);
}

// A client area of W x H gives Panel2 W - 249 by H - 170, SynEditMain inside it 2 less wide
// and 21 less high, and the status bar at Panel2's bottom; the error pane keeps 124 and the
// output pane 243.
void LayoutTest::ResizingGoesToTheMainPaneOnly_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("placed");
    const QSize larger(1391, 1087);
    QTest::newRow("larger Panel1") << larger << "Panel1" << QRect(0, 0, 1391, 41);
    QTest::newRow("larger Panel2") << larger << "Panel2" << QRect(0, 41, 1142, 917);
    QTest::newRow("larger SynEditMain") << larger << "SynEditMain" << QRect(1, 42, 1140, 896);
    QTest::newRow("larger StatusBar1") << larger << "StatusBar1" << QRect(1, 938, 1140, 19);
    QTest::newRow("larger Splitter2") << larger << "Splitter2" << QRect(1142, 41, 6, 917);
    QTest::newRow("larger SynEditAssembly")
        << larger << "SynEditAssembly" << QRect(1148, 41, 243, 917);
    QTest::newRow("larger Splitter1") << larger << "Splitter1" << QRect(0, 958, 1391, 5);
    QTest::newRow("larger SynEditMessage")
        << larger << "SynEditMessage" << QRect(0, 963, 1391, 124);
    QTest::newRow("larger ButtonSave") << larger << "ButtonSave" << QRect(184, 8, 75, 25);
    const QSize smaller(800, 600);
    QTest::newRow("smaller Panel2") << smaller << "Panel2" << QRect(0, 41, 551, 430);
    QTest::newRow("smaller StatusBar1") << smaller << "StatusBar1" << QRect(1, 451, 549, 19);
    QTest::newRow("smaller SynEditAssembly")
        << smaller << "SynEditAssembly" << QRect(557, 41, 243, 430);
    QTest::newRow("smaller SynEditMessage")
        << smaller << "SynEditMessage" << QRect(0, 476, 800, 124);
}

void LayoutTest::ResizingGoesToTheMainPaneOnly() {
    QFETCH(QSize, client);
    QFETCH(QString, control);
    QFETCH(QRect, placed);
    ShownForm f;
    f.form.resize(client);
    QCOMPARE(InWindow(Controls(f.form).at(control)), placed);
}

// The greatest extents at the initial size: 1037 - 30 - 41 - 5 = 961 for the error pane,
// 1291 - 30 - 6 = 1255 for the output pane; a request of 30 or less collapses the pane.
void LayoutTest::SplittersStopAtTheWindowsLimitsAndSnap_data() {
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<int>("displacement");
    QTest::addColumn<int>("extent");
    QTest::newRow("Splitter1 up 100") << true << -100 << 224;
    QTest::newRow("Splitter1 far up") << true << -2000 << 961;
    QTest::newRow("Splitter1 down to 31") << true << 93 << 31;
    QTest::newRow("Splitter1 down to 30") << true << 94 << 0;
    QTest::newRow("Splitter2 left 10") << false << -10 << 253;
    QTest::newRow("Splitter2 far left") << false << -2000 << 1255;
    QTest::newRow("Splitter2 right to 30") << false << 213 << 0;
}

void LayoutTest::SplittersStopAtTheWindowsLimitsAndSnap() {
    QFETCH(bool, bottom);
    QFETCH(int, displacement);
    QFETCH(int, extent);
    ShownForm f;
    QWidget* splitter = bottom ? static_cast<QWidget*>(f.form.Splitter1) : f.form.Splitter2;
    QWidget* pane = bottom ? static_cast<QWidget*>(f.form.SynEditMessage) : f.form.SynEditAssembly;
    const QPoint d = bottom ? QPoint(0, displacement) : QPoint(displacement, 0);
    PointerDrag drag(splitter);
    drag.MoveBy(d.x(), d.y());
    drag.ReleaseAt(d.x(), d.y());
    // The pane stays against the window's edge, the splitter against the pane, and the main
    // area takes what is left.
    if (bottom) {
        QCOMPARE(pane->geometry(), QRect(0, 1037 - extent, 1291, extent));
        QCOMPARE(splitter->geometry(), QRect(0, 1037 - extent - 5, 1291, 5));
        QCOMPARE(f.form.Panel2->height(), 1037 - 41 - 5 - extent);
    } else {
        QCOMPARE(pane->geometry(), QRect(1291 - extent, 41, extent, 867));
        QCOMPARE(splitter->geometry(), QRect(1291 - extent - 6, 41, 6, 867));
        QCOMPARE(f.form.Panel2->width(), 1291 - 6 - extent);
    }
}

void LayoutTest::Splitter1ResizesLiveAndSplitter2OnRelease() {
    ShownForm f;
    {
        PointerDrag drag(f.form.Splitter1);
        drag.MoveBy(0, -100);
        QCOMPARE(f.form.SynEditMessage->height(), 224);
        QCOMPARE(InWindow(f.form.StatusBar1), QRect(1, 788, 1040, 19));
        drag.ReleaseAt(0, -100);
    }
    PointerDrag drag(f.form.Splitter2);
    drag.MoveBy(-50, 0);
    QCOMPARE(f.form.SynEditAssembly->width(), 243);
    QVERIFY(f.form.Splitter2->PatternBar() && f.form.Splitter2->PatternBar()->isVisible());
    QCOMPARE(f.form.Splitter2->PatternBar()->geometry(), QRect(992, 41, 6, 767));
    drag.ReleaseAt(-50, 0);
    QCOMPARE(f.form.SynEditAssembly->geometry(), QRect(998, 41, 293, 767));

    // The panes keep what the splitters gave them when the window changes size.
    f.form.resize(1391, 1087);
    QCOMPARE(f.form.SynEditMessage->geometry(), QRect(0, 863, 1391, 224));
    QCOMPARE(f.form.SynEditAssembly->geometry(), QRect(1098, 41, 293, 817));
}

// Esc reaches the focused button, not the splitter; the drag must end all the same.
void LayoutTest::EscapeEndsADragStartedInTheWindow() {
    ShownForm f;
    {
        PointerDrag drag(f.form.Splitter2);
        drag.MoveBy(-50, 0);
        QTest::keyClick(f.Focused(), Qt::Key_Escape);
        QVERIFY(!f.form.Splitter2->IsDragging());
        drag.ReleaseAt(-50, 0);
    }
    QCOMPARE(f.form.SynEditAssembly->width(), 243);

    PointerDrag drag(f.form.Splitter1);
    drag.MoveBy(0, -60);
    QTest::keyClick(f.Focused(), Qt::Key_Escape);
    drag.MoveBy(0, -200);
    drag.ReleaseAt(0, -200);
    QCOMPARE(f.form.SynEditMessage->height(), 184);
    QVERIFY(f.form.clicks.isEmpty());
}

// The error and output panes as drags left them, then the window made small: the panes give
// way down to 0, the main area keeps the splitters' MinSize of 30 while it can, and the
// panel keeps its 41 pixels; back at the first size the panes have their extents again.
void LayoutTest::ASmallWindowKeepsThePanelAndTheSplitters_data() {
    QTest::addColumn<int>("errorHeight");
    QTest::addColumn<int>("outputWidth");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("placedErrorHeight");
    QTest::addColumn<int>("placedOutputWidth");
    // 710 - 41 - 5 - 30 = 634 for the error pane; 931 - 6 - 30 = 895 for the output pane.
    QTest::newRow("error pane 700, 931 x 710") << 700 << 243 << QSize(931, 710) << 634 << 243;
    QTest::newRow("error pane 634, 931 x 710") << 634 << 243 << QSize(931, 710) << 634 << 243;
    QTest::newRow("error pane 500, 931 x 710") << 500 << 243 << QSize(931, 710) << 500 << 243;
    QTest::newRow("output pane 1000, 931 x 710") << 124 << 1000 << QSize(931, 710) << 124 << 895;
    QTest::newRow("both, 800 x 600") << 700 << 1000 << QSize(800, 600) << 524 << 764;
    QTest::newRow("first extents, 200 x 100") << 124 << 243 << QSize(200, 100) << 24 << 164;
    QTest::newRow("error pane snapped, 200 x 100") << 0 << 243 << QSize(200, 100) << 0 << 164;
    QTest::newRow("first extents, 120 x 76") << 124 << 243 << QSize(120, 76) << 0 << 84;
    QTest::newRow("first extents, 60 x 60") << 124 << 243 << QSize(60, 60) << 0 << 24;
}

void LayoutTest::ASmallWindowKeepsThePanelAndTheSplitters() {
    QFETCH(int, errorHeight);
    QFETCH(int, outputWidth);
    QFETCH(QSize, client);
    QFETCH(int, placedErrorHeight);
    QFETCH(int, placedOutputWidth);
    ShownForm f;
    TFormMain& form = f.form;
    for (auto [splitter, displacement] :
         {std::pair{form.Splitter1, QPoint(0, 124 - errorHeight)},
          std::pair{form.Splitter2, QPoint(243 - outputWidth, 0)}}) {
        PointerDrag drag(splitter);
        drag.MoveBy(displacement.x(), displacement.y());
        drag.ReleaseAt(displacement.x(), displacement.y());
    }
    QCOMPARE(form.SynEditMessage->height(), errorHeight);
    QCOMPARE(form.SynEditAssembly->width(), outputWidth);

    form.resize(client);
    QCOMPARE(form.size(), client);
    const int W = client.width(), H = client.height();
    const int middle = H - 41 - 5 - placedErrorHeight; // the band of the main and output panes
    QCOMPARE(InWindow(form.Panel1), QRect(0, 0, W, 41));
    QCOMPARE(InWindow(form.ButtonSave), QRect(184, 8, 75, 25));
    QCOMPARE(InWindow(form.Splitter1), QRect(0, 41 + middle, W, 5));
    QCOMPARE(InWindow(form.SynEditMessage), QRect(0, H - placedErrorHeight, W, placedErrorHeight));
    QCOMPARE(InWindow(form.Splitter2), QRect(W - placedOutputWidth - 6, 41, 6, middle));
    QCOMPARE(InWindow(form.SynEditAssembly),
             QRect(W - placedOutputWidth, 41, placedOutputWidth, middle));
    QCOMPARE(InWindow(form.Panel2), QRect(0, 41, W - placedOutputWidth - 6, middle));
    QVERIFY(middle >= std::min(30, H - 46));
    // Nothing lies over the panel: the buttons above every sibling are what a click reaches.
    for (TButton* button : {form.ButtonLoad, form.ButtonCompile, form.ButtonSave}) {
        const QPoint centre = button->mapTo(&form, button->rect().center());
        if (centre.x() < W) {
            QCOMPARE(form.childAt(centre), button);
        }
    }
    const QPoint onSplitter1 = form.Splitter1->geometry().center();
    QCOMPARE(form.childAt(onSplitter1), form.Splitter1);
    if (middle > 0) {
        QCOMPARE(form.childAt(form.Splitter2->geometry().center()), form.Splitter2);
    }

    form.resize(1291, 1037);
    QCOMPARE(form.SynEditMessage->height(), errorHeight);
    QCOMPARE(form.SynEditAssembly->width(), outputWidth);
    QCOMPARE(InWindow(form.Panel2), QRect(0, 41, 1291 - outputWidth - 6, 1037 - 46 - errorHeight));
}

// Dragged in a small window, a splitter moves the pane it shows, within the limits the window
// leaves, and snaps below MinSize as ever.
void LayoutTest::SplittersStillWorkInASmallWindow() {
    ShownForm f;
    TFormMain& form = f.form;
    {
        PointerDrag drag(form.Splitter1);
        drag.MoveBy(0, -576);
        drag.ReleaseAt(0, -576);
    }
    form.resize(931, 710);
    QCOMPARE(form.SynEditMessage->height(), 634);
    const auto dragBy = [](QWidget* splitter, int dx, int dy) {
        PointerDrag drag(splitter);
        drag.MoveBy(dx, dy);
        drag.ReleaseAt(dx, dy);
    };
    dragBy(form.Splitter1, 0, -50); // as far up as the main area's MinSize allows already
    QCOMPARE(form.SynEditMessage->height(), 634);
    dragBy(form.Splitter1, 0, 200);
    QCOMPARE(form.SynEditMessage->height(), 434);
    QCOMPARE(form.Splitter1->y(), 710 - 434 - 5);
    dragBy(form.Splitter2, -100, 0);
    QCOMPARE(form.SynEditAssembly->geometry(), QRect(931 - 343, 41, 343, 710 - 46 - 434));
    dragBy(form.Splitter1, 0, 404);
    QCOMPARE(form.SynEditMessage->height(), 0);

    // The extents a drag gives in a small window are the panes' own from then on.
    form.resize(1291, 1037);
    QCOMPARE(form.SynEditMessage->height(), 0);
    QCOMPARE(form.SynEditAssembly->width(), 343);
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
