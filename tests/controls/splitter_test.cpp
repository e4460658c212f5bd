// Tests of the splitters: live and patterned drags, limits, snapping, Esc and the left button.
#include "controls/splitter.h"

#include "qt_test_support/controls_in_window.h"
#include "window_fixture.h"

#include <QImage>
#include <QTest>

using redcode::controls::DockLayout;

using redcode::test_support::PointerDrag;

namespace {

// Offsets count from the point of the press, and the release repeats the move's offset, so the
// drag ends on the extent it last asked for. A negative dy makes the bottom pane higher and a
// negative dx makes the right pane wider.
void DragAndRelease(QWidget* splitter, int dx, int dy) {
    PointerDrag drag(splitter);
    drag.MoveBy(dx, dy);
    drag.ReleaseAt(dx, dy);
}

// The key goes to a widget other than the splitter, so a drag has to notice Esc wherever the focus
// lies.
void PressEscape(QWidget* focused) {
    QTest::keyClick(focused, Qt::Key_Escape);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. Tests that use WindowFixture each build a new one, so they start alike: a 1291 by 1037
// window, an error pane 124 high below Splitter1 at y 908, and an output pane 243 wide right of
// Splitter2 at x 1042.
class SplitterTest : public QObject {
    Q_OBJECT
private slots:
    void Splitter1ResizesTheErrorPaneWhileThePointerMoves();
    void ReleasedDragGivesTheClampedOrSnappedExtent_data();
    void ReleasedDragGivesTheClampedOrSnappedExtent();
    void SnappedPaneComesBackOnlyAboveMinSize();
    void Splitter2MovesAPatternAndResizesOnRelease();
    void PatternBarInvertsEveryOtherPixelBelowIt();
    void EscapeEndsTheDrag();
    void OnlyTheLeftButtonDrags();
    void NextPressReplacesADragWhoseReleaseWasLost();
    void PointerFollowsTheDockedSide();
    void EverySideMovesAPatternAndResizesItsPane_data();
    void EverySideMovesAPatternAndResizesItsPane();
};

void SplitterTest::Splitter1ResizesTheErrorPaneWhileThePointerMoves() {
    WindowFixture f;
    PointerDrag drag(f.Splitter1);
    drag.MoveBy(0, -100);
    // The pane grows before the release: 124 + 100 = 224, so its top is 1037 - 224 = 813, the
    // splitter's is 813 - 5 = 808, and Panel2 keeps 808 - 41 = 767.
    QCOMPARE(f.SynEditMessage->geometry(), QRect(0, 813, 1291, 224));
    QCOMPARE(f.Splitter1->geometry(), QRect(0, 808, 1291, 5));
    QCOMPARE(f.Panel2->geometry(), QRect(0, 41, 1042, 767));
    // These coordinates are relative to Panel2: 767 - 19 - 1 = 747, with one pixel left free on
    // either side of the bar.
    QCOMPARE(f.StatusBar1->geometry(), QRect(1, 747, 1040, 19));
    drag.ReleaseAt(0, -100);
    // The release must not apply the displacement a second time, which would give 324.
    QCOMPARE(f.SynEditMessage->height(), 224);

    // The window's size goes to the main pane; the panes keep what the splitters gave them.
    DragAndRelease(f.Splitter2, -57, 0);
    QCOMPARE(f.SynEditAssembly->width(), 300);
    // The window becomes 100 wider and 50 higher. Panel2 takes both: 1391 - 300 - 6 = 1085 wide
    // and 1087 - 224 - 5 - 41 = 817 high.
    f.window.resize(1391, 1087);
    QCOMPARE(f.SynEditMessage->geometry(), QRect(0, 863, 1391, 224));
    QCOMPARE(f.SynEditAssembly->geometry(), QRect(1091, 41, 300, 817));
    QCOMPARE(f.Panel2->geometry(), QRect(0, 41, 1085, 817));
}

// At the initial size the greatest extents are 1037 - 30 - 41 - 5 = 961 for the error pane
// and 1291 - 30 - 6 = 1255 for the output pane; 30 or less snaps to 0.
void SplitterTest::ReleasedDragGivesTheClampedOrSnappedExtent_data() {
    QTest::addColumn<bool>("bottomSplitter");
    QTest::addColumn<int>("displacement");
    QTest::addColumn<int>("extent");
    QTest::addColumn<QRect>("splitterPlaced");
    QTest::newRow("error pane 100 higher") << true << -100 << 224 << QRect(0, 808, 1291, 5);
    QTest::newRow("error pane at its greatest") << true << -837 << 961 << QRect(0, 71, 1291, 5);
    QTest::newRow("error pane beyond its greatest")
        << true << -5000 << 961 << QRect(0, 71, 1291, 5);
    // The rows at 31 and 30 stand on either side of the snap: 124 - 93 = 31 is kept, while 124 -
    // 94 = 30 collapses the pane and puts the splitter at 1037 - 5 = 1032.
    QTest::newRow("error pane at 31") << true << 93 << 31 << QRect(0, 1001, 1291, 5);
    QTest::newRow("error pane asked for 30") << true << 94 << 0 << QRect(0, 1032, 1291, 5);
    QTest::newRow("error pane far below") << true << 5000 << 0 << QRect(0, 1032, 1291, 5);
    QTest::newRow("output pane 10 wider") << false << -10 << 253 << QRect(1032, 41, 6, 867);
    QTest::newRow("output pane beyond its greatest")
        << false << -5000 << 1255 << QRect(30, 41, 6, 867);
    QTest::newRow("output pane at 31") << false << 212 << 31 << QRect(1254, 41, 6, 867);
    QTest::newRow("output pane asked for 30") << false << 213 << 0 << QRect(1285, 41, 6, 867);
}

void SplitterTest::ReleasedDragGivesTheClampedOrSnappedExtent() {
    QFETCH(bool, bottomSplitter);
    QFETCH(int, displacement);
    QFETCH(int, extent);
    QFETCH(QRect, splitterPlaced);
    WindowFixture f;
    TSplitter* splitter = bottomSplitter ? f.Splitter1 : f.Splitter2;
    QWidget* pane = bottomSplitter ? f.SynEditMessage : f.SynEditAssembly;
    if (bottomSplitter) {
        DragAndRelease(splitter, 0, displacement);
        QCOMPARE(pane->height(), extent);
        // The pane's outer edge stays on the window's edge whatever its extent, also when it has
        // collapsed to 0.
        QCOMPARE(pane->y() + pane->height(), 1037);
    } else {
        DragAndRelease(splitter, displacement, 0);
        QCOMPARE(pane->width(), extent);
        QCOMPARE(pane->x() + pane->width(), 1291);
    }
    QCOMPARE(splitter->geometry(), splitterPlaced);
}

void SplitterTest::SnappedPaneComesBackOnlyAboveMinSize() {
    WindowFixture f;
    {
        // One press covers all these moves, so the pane has to collapse and return within a single
        // drag.
        PointerDrag drag(f.Splitter1);
        drag.MoveBy(0, 100);
        QCOMPARE(f.SynEditMessage->height(), 0);
        QCOMPARE(f.Splitter1->y(), 1032);
        // The offset is from the press and not from the last move: 124 - 94 = 30, which still
        // snaps.
        drag.MoveBy(0, 94); // asks for 30 again
        QCOMPARE(f.SynEditMessage->height(), 0);
        drag.MoveBy(0, 93);
        QCOMPARE(f.SynEditMessage->geometry(), QRect(0, 1006, 1291, 31));
        drag.MoveBy(0, 200);
        drag.ReleaseAt(0, 200);
    }
    QCOMPARE(f.SynEditMessage->height(), 0);

    // A new drag finds the collapsed pane below the splitter and pulls it out.
    PointerDrag drag(f.Splitter1);
    // This drag starts from an extent of 0, so 30 pixels up asks for 30 and stays collapsed; 31 is
    // the first extent that shows.
    drag.MoveBy(0, -30);
    QCOMPARE(f.SynEditMessage->height(), 0);
    drag.MoveBy(0, -31);
    QCOMPARE(f.SynEditMessage->geometry(), QRect(0, 1006, 1291, 31));
    QCOMPARE(f.Splitter1->y(), 1001);
    drag.ReleaseAt(0, -31);
}

void SplitterTest::Splitter2MovesAPatternAndResizesOnRelease() {
    WindowFixture f;
    PointerDrag drag(f.Splitter2);
    const QWidget* bar = f.Splitter2->PatternBar();
    QVERIFY(bar != nullptr);
    drag.MoveBy(-10, 0);
    QVERIFY(bar->isVisible());
    // Only the bar moves, from 1042 to 1032; the pane keeps its place until the release.
    QCOMPARE(bar->geometry(), QRect(1032, 41, 6, 867));
    QCOMPARE(f.SynEditAssembly->geometry(), QRect(1048, 41, 243, 867));
    // A pending snap shows the bar at the 30-pixel limit.
    drag.MoveBy(220, 0);
    // The move asks for 243 - 220 = 23, which would put the bar at 1262. It stops at 1291 - 30 - 6
    // = 1255 instead.
    QCOMPARE(bar->geometry(), QRect(1255, 41, 6, 867));
    QCOMPARE(f.SynEditAssembly->width(), 243);
    // Going back before the release cancels the pending snap, and the pane ends at 243 + 10 = 253.
    drag.MoveBy(-10, 0);
    drag.ReleaseAt(-10, 0);
    QVERIFY(!bar->isVisible());
    QCOMPARE(f.SynEditAssembly->geometry(), QRect(1038, 41, 253, 867));
    QCOMPARE(f.Panel2->width(), 1032);
}

// Over the button face of Panel2, half the pixels under the bar are inverted, in a
// checkerboard, and the others are left as they were.
void SplitterTest::PatternBarInvertsEveryOtherPixelBelowIt() {
    WindowFixture f;
    // The area is as wide as the bar and lies where a drag of -42 puts it: 1042 - 42 = 1000.
    const QRect under(1000, 400, 6, 20);
    const QImage before = f.window.grab(under).toImage();
    PointerDrag drag(f.Splitter2);
    drag.MoveBy(-42, 0);
    QCOMPARE(f.Splitter2->PatternBar()->x(), under.x());
    const QImage during = f.window.grab(under).toImage();
    drag.ReleaseAt(-42, 0);

    int inverted[2] = {0, 0};
    for (int y = 0; y < under.height(); ++y) {
        for (int x = 0; x < under.width(); ++x) {
            // The mask drops the alpha byte, so that only the colour bits are compared with their
            // inverse.
            const QRgb was = before.pixel(x, y) & 0xffffff;
            const QRgb is = during.pixel(x, y) & 0xffffff;
            if (is == (~was & 0xffffff)) {
                // Counting by the parity of x + y tells a checkerboard from stripes: inverting
                // every other column would also change 60 pixels, but 30 of each parity.
                ++inverted[(x + y) % 2];
            } else {
                QCOMPARE(is, was);
            }
        }
    }
    const int half = under.width() * under.height() / 2;
    // Either phase of the checkerboard will do: all 60 pixels of one parity inverted and none of
    // the other.
    QVERIFY2((inverted[0] == half && inverted[1] == 0) || (inverted[0] == 0 && inverted[1] == half),
             qPrintable(QString("inverted %1 and %2").arg(inverted[0]).arg(inverted[1])));
}

// Splitter2 keeps its old width; Splitter1 keeps what it reached. Later moves and the
// release change nothing.
void SplitterTest::EscapeEndsTheDrag() {
    WindowFixture f;
    {
        PointerDrag drag(f.Splitter2);
        drag.MoveBy(-50, 0);
        PressEscape(&f.window);
        QVERIFY(!f.Splitter2->PatternBar()->isVisible());
        // Had the drag survived Esc, this would widen the pane to 243 + 80 = 323.
        drag.MoveBy(-80, 0);
        drag.ReleaseAt(-80, 0);
    }
    QCOMPARE(f.SynEditAssembly->width(), 243);
    QVERIFY(!f.Splitter2->PatternBar()->isVisible());

    PointerDrag drag(f.Splitter1);
    drag.MoveBy(0, -50);
    PressEscape(f.SynEditMain);
    drag.MoveBy(0, -100);
    drag.ReleaseAt(0, -100);
    // 124 + 50 = 174 was reached before Esc; the later move to 224 is ignored.
    QCOMPARE(f.SynEditMessage->height(), 174);
    QVERIFY(!f.Splitter1->IsDragging());
}

void SplitterTest::OnlyTheLeftButtonDrags() {
    WindowFixture f;
    // Both kinds of drag are tried with each button, and the start sizes must be left after all of
    // them.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        PointerDrag drag(f.Splitter1, button);
        drag.MoveBy(0, -100);
        drag.ReleaseAt(0, -100);
        PointerDrag patterned(f.Splitter2, button);
        patterned.MoveBy(-100, 0);
        patterned.ReleaseAt(-100, 0);
    }
    QCOMPARE(f.SynEditMessage->height(), 124);
    QCOMPARE(f.SynEditAssembly->width(), 243);
}

void SplitterTest::NextPressReplacesADragWhoseReleaseWasLost() {
    WindowFixture f;
    {
        // No release is sent, so the splitter still counts itself as dragging when the next press
        // comes.
        PointerDrag lost(f.Splitter1);
        lost.MoveBy(0, -100);
    }
    QCOMPARE(f.SynEditMessage->height(), 224);
    f.window.resize(1291, 1237); // the splitter is no longer where that drag began
    // The new press has to measure from the present extent: 224 - 24 = 200. Measuring from the
    // lost drag's start would give 124 - 24 = 100.
    DragAndRelease(f.Splitter1, 0, 24);
    QCOMPARE(f.SynEditMessage->height(), 200);
    QVERIFY(!f.Splitter1->IsDragging());
}

void SplitterTest::PointerFollowsTheDockedSide() {
    WindowFixture f;
    QCOMPARE(f.Splitter1->cursor().shape(), Qt::SplitVCursor);
    QCOMPARE(f.Splitter2->cursor().shape(), Qt::SplitHCursor);
}

// A 200 by 200 window with a pane of 50 and a splitter of 5 on one side, the client in the rest;
// each drag pulls the pane 20 further into the window.
void SplitterTest::EverySideMovesAPatternAndResizesItsPane_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("pane");
    QTest::addColumn<QRect>("splitter");
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<QRect>("barDuringDrag");
    QTest::addColumn<QRect>("paneAfter");
    // The bar's place during the drag is also the splitter's place after it. Here 50 + 20 = 70 is
    // both the pane's new height and the bar's top.
    QTest::newRow("top") << int(alTop) << QRect(0, 0, 200, 50) << QRect(0, 50, 200, 5)
                         << QPoint(0, 20) << QRect(0, 70, 200, 5) << QRect(0, 0, 200, 70);
    QTest::newRow("bottom") << int(alBottom) << QRect(0, 150, 200, 50) << QRect(0, 145, 200, 5)
                            << QPoint(0, -20) << QRect(0, 125, 200, 5) << QRect(0, 130, 200, 70);
    QTest::newRow("left") << int(alLeft) << QRect(0, 0, 50, 200) << QRect(50, 0, 5, 200)
                          << QPoint(20, 0) << QRect(70, 0, 5, 200) << QRect(0, 0, 70, 200);
    QTest::newRow("right") << int(alRight) << QRect(150, 0, 50, 200) << QRect(145, 0, 5, 200)
                           << QPoint(-20, 0) << QRect(125, 0, 5, 200) << QRect(130, 0, 70, 200);
}

void SplitterTest::EverySideMovesAPatternAndResizesItsPane() {
    QFETCH(int, side);
    QFETCH(QRect, pane);
    QFETCH(QRect, splitter);
    QFETCH(QPoint, moved);
    QFETCH(QRect, barDuringDrag);
    QFETCH(QRect, paneAfter);
    // The window is declared first and owns the widgets made with new, so they outlive the drag
    // below and go with the window.
    QWidget window;
    auto* layout = new DockLayout(&window);
    auto* paneWidget = new QWidget(&window);
    paneWidget->setGeometry(pane);
    // The order of adding matters: the pane takes the window's edge, the splitter docks against it
    // on the same side, and the client gets what is left.
    layout->AddControl(paneWidget, Align(side));
    auto* bar = new TSplitter(&window);
    bar->setGeometry(splitter);
    layout->AddControl(bar, Align(side));
    layout->AddControl(new QWidget(&window), alClient);
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Checking the layout first keeps a docking error from looking like a dragging one.
    QCOMPARE(paneWidget->geometry(), pane);
    QCOMPARE(bar->geometry(), splitter);

    PointerDrag drag(bar);
    drag.MoveBy(moved.x(), moved.y());
    // A splitter with no further settings moves a pattern, as Splitter2 does; the pane is resized
    // only by the release.
    QCOMPARE(bar->PatternBar()->geometry(), barDuringDrag);
    QCOMPARE(paneWidget->geometry(), pane);
    drag.ReleaseAt(moved.x(), moved.y());
    QCOMPARE(paneWidget->geometry(), paneAfter);
    QCOMPARE(bar->geometry(), barDuringDrag);
}

// The macro supplies a main() with the QApplication that widgets need.
QTEST_MAIN(SplitterTest)
#include "splitter_test.moc"
