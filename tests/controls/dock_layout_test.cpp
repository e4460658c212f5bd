// Tests of the docking layout: the window's geometry, resizing, and the order of placing.
#include "controls/dock_layout.h"

#include "qt_test_support/controls_in_window.h"
#include "window_fixture.h"

#include <QTest>

using redcode::controls::DockLayout;

using redcode::test_support::InWindow;

class DockLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void PlacesTheWindowAtItsInitialSize();
    void GivesAResizeToTheMainPaneOnly();
    void PlacesTheControlNearestTheEdgeFirst_data();
    void PlacesTheControlNearestTheEdgeFirst();
    void LeavesAHiddenControlOutOfTheSharing();
    void ShortOfRoomTheControlsThatShrinkGiveWay();
};

void DockLayoutTest::PlacesTheWindowAtItsInitialSize() {
    WindowFixture f;
    QCOMPARE(InWindow(f.Panel1), QRect(0, 0, 1291, 41));
    QCOMPARE(InWindow(f.Panel2), QRect(0, 41, 1042, 867));
    QCOMPARE(InWindow(f.SynEditMain), QRect(1, 42, 1040, 846));
    QCOMPARE(InWindow(f.StatusBar1), QRect(1, 888, 1040, 19));
    QCOMPARE(InWindow(f.Splitter2), QRect(1042, 41, 6, 867));
    QCOMPARE(InWindow(f.SynEditAssembly), QRect(1048, 41, 243, 867));
    QCOMPARE(InWindow(f.Splitter1), QRect(0, 908, 1291, 5));
    QCOMPARE(InWindow(f.SynEditMessage), QRect(0, 913, 1291, 124));
    QCOMPARE(InWindow(f.ButtonLoad), QRect(8, 8, 75, 25));
}

// W x H client, error pane h = 124, output pane w = 243, middle band B = H - h - 46.
void DockLayoutTest::GivesAResizeToTheMainPaneOnly() {
    WindowFixture f;
    f.window.resize(1391, 1087);
    const int W = 1391, H = 1087, h = 124, w = 243, B = H - h - 46;
    QCOMPARE(f.window.size(), QSize(W, H));
    QCOMPARE(f.Panel1->geometry(), QRect(0, 0, W, 41));
    QCOMPARE(f.Panel2->geometry(), QRect(0, 41, W - w - 6, B));
    QCOMPARE(f.SynEditMain->geometry(), QRect(1, 1, W - w - 8, B - 21));
    QCOMPARE(f.StatusBar1->geometry(), QRect(1, B - 20, W - w - 8, 19));
    QCOMPARE(f.Splitter2->geometry(), QRect(W - w - 6, 41, 6, B));
    QCOMPARE(f.SynEditAssembly->geometry(), QRect(W - w, 41, w, B));
    QCOMPARE(f.Splitter1->geometry(), QRect(0, H - h - 5, W, 5));
    QCOMPARE(f.SynEditMessage->geometry(), QRect(0, H - h, W, h));
    QCOMPARE(f.ButtonLoad->geometry(), QRect(8, 8, 75, 25));

    f.window.resize(1291, 1037);
    QCOMPARE(InWindow(f.SynEditMain), QRect(1, 42, 1040, 846));
    QCOMPARE(InWindow(f.StatusBar1), QRect(1, 888, 1040, 19));
}

// Two controls docked to one side, created far one first: the near one still takes the edge.
void DockLayoutTest::PlacesTheControlNearestTheEdgeFirst_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("farStored");
    QTest::addColumn<QRect>("nearStored");
    QTest::addColumn<QRect>("farPlaced");
    QTest::addColumn<QRect>("nearPlaced");
    QTest::addColumn<QRect>("clientPlaced");
    // Parent 200 x 100; the near control is 10 across its side, the far one 20.
    QTest::newRow("top") << int(alTop) << QRect(0, 50, 5, 20) << QRect(0, 5, 5, 10)
                         << QRect(0, 10, 200, 20) << QRect(0, 0, 200, 10) << QRect(0, 30, 200, 70);
    QTest::newRow("bottom") << int(alBottom) << QRect(0, 0, 5, 20) << QRect(0, 80, 5, 10)
                            << QRect(0, 70, 200, 20) << QRect(0, 90, 200, 10)
                            << QRect(0, 0, 200, 70);
    QTest::newRow("left") << int(alLeft) << QRect(90, 0, 20, 5) << QRect(3, 0, 10, 5)
                          << QRect(10, 0, 20, 100) << QRect(0, 0, 10, 100)
                          << QRect(30, 0, 170, 100);
    QTest::newRow("right") << int(alRight) << QRect(0, 0, 20, 5) << QRect(150, 0, 10, 5)
                           << QRect(170, 0, 20, 100) << QRect(190, 0, 10, 100)
                           << QRect(0, 0, 170, 100);
}

void DockLayoutTest::PlacesTheControlNearestTheEdgeFirst() {
    QFETCH(int, side);
    QFETCH(QRect, farStored);
    QFETCH(QRect, nearStored);
    QFETCH(QRect, farPlaced);
    QFETCH(QRect, nearPlaced);
    QFETCH(QRect, clientPlaced);
    QWidget parent;
    auto* layout = new DockLayout(&parent);
    auto* far = new QWidget(&parent);
    auto* near = new QWidget(&parent);
    auto* client = new QWidget(&parent);
    // The client is added first: it is still placed last, in what the others leave.
    client->setGeometry(0, 0, 1, 1);
    layout->AddControl(client, alClient);
    far->setGeometry(farStored);
    layout->AddControl(far, Align(side));
    near->setGeometry(nearStored);
    layout->AddControl(near, Align(side));
    parent.resize(200, 100);
    layout->Realign();

    QCOMPARE(near->geometry(), nearPlaced);
    QCOMPARE(far->geometry(), farPlaced);
    QCOMPARE(client->geometry(), clientPlaced);
}

void DockLayoutTest::LeavesAHiddenControlOutOfTheSharing() {
    WindowFixture f;
    f.SynEditAssembly->hide();
    f.layout->Realign();
    QCOMPARE(f.Splitter2->geometry(), QRect(1285, 41, 6, 867));
    QCOMPARE(f.Panel2->geometry(), QRect(0, 41, 1285, 867));
    QCOMPARE(f.SynEditAssembly->width(), 243);
}

// A bar that does not shrink docked at the top, a pane at the bottom, the client keeping 10:
// as the parent gets lower the client shrinks to its 10 first, then the pane gives way, then
// the client below its 10, the bar last; with the room back the pane has its 40 again.
void DockLayoutTest::ShortOfRoomTheControlsThatShrinkGiveWay() {
    QWidget parent;
    auto* layout = new DockLayout(&parent);
    layout->SetClientMinSize(10);
    auto* bar = new QWidget(&parent);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->setGeometry(0, 0, 100, 20);
    layout->AddControl(bar, alTop);
    auto* pane = new QWidget(&parent);
    pane->setGeometry(0, 60, 100, 40);
    layout->AddControl(pane, alBottom);
    auto* client = new QWidget(&parent);
    layout->AddControl(client, alClient);
    struct Row {
        int height, bar, client, pane;
    };
    for (const Row& row : {Row{100, 20, 40, 40}, Row{50, 20, 10, 20}, Row{25, 20, 5, 0},
                           Row{10, 10, 0, 0}, Row{100, 20, 40, 40}}) {
        parent.resize(100, row.height);
        layout->Realign();
        QCOMPARE(bar->geometry(), QRect(0, 0, 100, row.bar));
        QCOMPARE(client->geometry(), QRect(0, row.bar, 100, row.client));
        QCOMPARE(pane->geometry(), QRect(0, row.height - row.pane, 100, row.pane));
    }
    // An extent set from outside while short of room is the pane's own from then on.
    parent.resize(100, 50);
    layout->Realign();
    pane->setGeometry(0, 35, 100, 15);
    layout->Realign();
    parent.resize(100, 100);
    layout->Realign();
    QCOMPARE(pane->geometry(), QRect(0, 85, 100, 15));
}

QTEST_MAIN(DockLayoutTest)
#include "dock_layout_test.moc"
