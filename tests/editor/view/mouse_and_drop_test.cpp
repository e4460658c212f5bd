// The mouse in the pane: clicks, selecting by dragging, the right button, and drag and drop of
// a selected block within a pane and between panes.
#include "qt_test_support/pane_fixture.h"

#include <QMimeData>
#include <QUrl>

using namespace redcode::test_support;

// Sends mouse and drag events to shown panes and checks the caret, the selection and the text
// afterwards. The points to click are worked out from text positions by CellEdge, CellCentre or
// pointOf, so they follow the font's cell size. Dropping is tested at two levels: performDrop is
// called directly for a table of modifiers, and drag events carrying the data of blockDragData go
// to the viewport. TwoPanes is the common start for drops between panes. No drag loop runs; the
// tests build the enter, move and drop events themselves.
Q_DECLARE_METATYPE(Lines)

namespace {

// Two panes side by side; "source" holds a selection of "bc" in "abc".
struct TwoPanes {
    ShownPane source{{"abc", "de"}, {400, 300}};
    ShownPane target{{"xyz"}, {400, 300}};

    // The end of a selection is the place after its last character, so 2 to 4 takes in characters
    // 2 and 3.
    TwoPanes() { source.pane->core().setSelection({1, 2}, {1, 4}); }
};

} // namespace

class MouseAndDropTest : public QObject {
    Q_OBJECT
private slots:
    void ClickPlacesTheCaretBeyondTheLineEnd();
    void ShiftClickExtendsAndDoubleClickSelectsAWord();
    void RightClickChangesNothing();
    void DraggingBelowThePaneScrollsAndSelects();
    void DropMovesOrCopies_data();
    void DropMovesOrCopies();
    void DropIsOneUndoStepInTheReceiver();
    void RealDropEventsCarryTheBlock();
    void BlockOfAClosedPaneIsRefused();
    void FilesFromTheDesktopAreRefused();
};

void MouseAndDropTest::ClickPlacesTheCaretBeyondTheLineEnd() {
    ShownPane shown({"abc", "\tx"});
    TSynEdit& pane = *shown.pane;
    // "abc" ends at place 4; the caret has to stay at 10 and not be pulled back to the end of the
    // text.
    Click(pane, CellEdge(pane, {1, 10}));
    QCOMPARE(pane.core().caret(), (Position{1, 10}));
    // Column 5 lies after the tab, which is one character.
    Click(pane, pane.pointOf({1, 5}) + QPoint(1, pane.lineHeight() + 2));
    QCOMPARE(pane.core().caret(), (Position{2, 2}));
    // Below the last line the caret stays on it; far right it stops at 1025.
    Click(pane, QPoint(pane.viewport()->width() - 2, pane.viewport()->height() - 2));
    QCOMPARE(pane.core().caret().line, 2);
    // Plain clicks at three different places must not join up into a selection.
    QVERIFY(!pane.core().hasSelection());
}

void MouseAndDropTest::ShiftClickExtendsAndDoubleClickSelectsAWord() {
    ShownPane shown({"mov.i $1, $2", "dat 0"});
    TSynEdit& pane = *shown.pane;
    Click(pane, CellEdge(pane, {1, 2}));
    // With Shift the anchor stays where the first click put it, and the caret alone moves, here
    // across a line end.
    Click(pane, CellEdge(pane, {2, 3}), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(pane.core().anchor(), (Position{1, 2}));
    QCOMPARE(pane.core().caret(), (Position{2, 3}));

    QPoint word = CellCentre(pane, {2, 2});
    Click(pane, word);
    // Qt delivers a double click as press, release, double-click event and release. The
    // double-click event takes the place of the second press, so a full click has to come first.
    SendMouse(pane, QEvent::MouseButtonDblClick, word, Qt::LeftButton, Qt::LeftButton);
    SendMouse(pane, QEvent::MouseButtonRelease, word, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(QString::fromStdString(pane.core().selectedText()), QStringLiteral("dat"));
}

// The caret, the selection, the view and the focus stay; no menu opens.
void MouseAndDropTest::RightClickChangesNothing() {
    QWidget window;
    auto* other = new TSynEdit(&window);
    auto* pane = new TSynEdit(&window);
    other->setGeometry(0, 0, 300, 200);
    pane->setGeometry(0, 210, 300, 200);
    SetLines(*pane, Lines(50, "some text"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    pane->core().setSelection({2, 2}, {3, 4});
    // The focus goes to the other pane, so the right click lands in a pane that is without it.
    other->setFocus();
    // A place outside the selection, where a left click would drop the selection and move the
    // caret.
    QPoint far = CellEdge(*pane, {6, 8});
    Click(*pane, far, Qt::RightButton);
    // Mouse events sent straight to a widget bring no context menu event with them, so it is sent
    // separately.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, far, pane->viewport()->mapToGlobal(far));
    QApplication::sendEvent(pane->viewport(), &menu);
    QCOMPARE(pane->core().anchor(), (Position{2, 2}));
    QCOMPARE(pane->core().caret(), (Position{3, 4}));
    QCOMPARE(pane->core().topLine(), 1);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(LinesOf(*pane), Lines(50, "some text"));
}

void MouseAndDropTest::DraggingBelowThePaneScrollsAndSelects() {
    ShownPane shown(Lines(300, "x"), {400, 300});
    TSynEdit& pane = *shown.pane;
    SendMouse(pane, QEvent::MouseButtonPress, CellEdge(pane, {1, 1}), Qt::LeftButton,
              Qt::LeftButton);
    // This is the only move event. The pointer then rests 30 pixels below the text area, so the
    // pane has to go on scrolling by itself while the button is held.
    SendMouse(pane, QEvent::MouseMove, QPoint(50, pane.viewport()->height() + 30), Qt::NoButton,
              Qt::LeftButton);
    // Runs the event loop until the view has scrolled or the macro's time limit is over, as the
    // scrolling takes place between events.
    QTRY_VERIFY(pane.core().topLine() > 3);
    SendMouse(pane, QEvent::MouseButtonRelease, QPoint(50, pane.viewport()->height() + 30),
              Qt::LeftButton, Qt::NoButton);
    int top = pane.core().topLine();
    // Long enough for scrolling that was still running to show up as a changed top line.
    QTest::qWait(150);
    QCOMPARE(pane.core().topLine(), top); // the release stops the scrolling
    QCOMPARE(pane.core().anchor(), (Position{1, 1}));
    QCOMPARE(pane.core().caret().line, top + pane.visibleLines() - 1);
}

void MouseAndDropTest::DropMovesOrCopies_data() {
    QTest::addColumn<bool>("samePane");
    // The modifiers travel through the table as an int and are turned back into flags when the
    // drop is made.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Lines>("sourceAfter");
    QTest::addColumn<Lines>("targetAfter");
    // Without a modifier a drop moves within a pane and copies between panes. Ctrl asks for a copy
    // and Shift for a move, so in each half of the table one of the two changes the outcome and
    // the other confirms the default.
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    // Within "abc" / "de", the block "bc" goes to line 2, character 2.
    QTest::newRow("within a pane: move") << true << none << Lines{"a", "dbce"} << Lines{"xyz"};
    QTest::newRow("within a pane with Ctrl: copy")
        << true << ctrl << Lines{"abc", "dbce"} << Lines{"xyz"};
    QTest::newRow("within a pane with Shift: still a move")
        << true << shift << Lines{"a", "dbce"} << Lines{"xyz"};
    // Onto the other pane's "xyz" at character 2.
    QTest::newRow("to another pane: copy") << false << none << Lines{"abc", "de"} << Lines{"xbcyz"};
    QTest::newRow("to another pane with Shift: move")
        << false << shift << Lines{"a", "de"} << Lines{"xbcyz"};
    QTest::newRow("to another pane with Ctrl: still a copy")
        << false << ctrl << Lines{"abc", "de"} << Lines{"xbcyz"};
}

void MouseAndDropTest::DropMovesOrCopies() {
    QFETCH(bool, samePane);
    QFETCH(int, modifiers);
    QFETCH(Lines, sourceAfter);
    QFETCH(Lines, targetAfter);
    TwoPanes panes;
    TSynEdit& source = *panes.source.pane;
    TSynEdit& receiver = samePane ? source : *panes.target.pane;
    // Either place lies between two characters: "d|e" in the source pane, "x|yz" in the other.
    Position at = samePane ? Position{2, 2} : Position{1, 2};
    QVERIFY(receiver.performDrop(source, at, Qt::KeyboardModifiers(modifiers)));
    QCOMPARE(LinesOf(source), sourceAfter);
    // In the rows within one pane this shows that the second pane was left alone.
    QCOMPARE(LinesOf(*panes.target.pane), targetAfter);
    // The dropped block is selected in the pane that received it, after a move as well as after a
    // copy.
    QCOMPARE(QString::fromStdString(receiver.core().selectedText()), QStringLiteral("bc"));
}

void MouseAndDropTest::DropIsOneUndoStepInTheReceiver() {
    TwoPanes panes;
    TSynEdit& target = *panes.target.pane;
    // "xyz" ends at place 4 and the block goes to 8, so the drop also puts in four blanks, at
    // places 4 to 7.
    target.performDrop(*panes.source.pane, {1, 8}, Qt::ShiftModifier);
    QCOMPARE(LinesOf(target), Lines{"xyz    bc"});
    target.setFocus();
    PressKey(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(LinesOf(target), Lines{"xyz"});
    // Blanks and block went with one Ctrl+Z, and nothing else is left to undo in the receiver.
    QVERIFY(!target.core().canUndo());
}

// The drop as a real drag delivers it: enter, move, drop, with Shift held at the drop.
void MouseAndDropTest::RealDropEventsCarryTheBlock() {
    TwoPanes panes;
    TSynEdit& target = *panes.target.pane;
    // The events hold a plain pointer to this data, so it has to live until the last of them has
    // been sent.
    std::unique_ptr<QMimeData> data(panes.source.pane->blockDragData());
    QCOMPARE(data->text(), QStringLiteral("bc")); // what any other program receives
    QPointF at = CellEdge(target, {1, 3});
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    // The source offers both actions and no key is held, so the pane has to choose the copy by
    // itself.
    QDragEnterEvent enter(at.toPoint(), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(at.toPoint(), offered, data.get(), Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target.viewport(), &move);
    QCOMPARE(move.dropAction(), Qt::MoveAction);
    QCOMPARE(target.core().caret(), (Position{1, 1})); // only the drop marker moves
    QDropEvent drop(at, offered, data.get(), Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target.viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::MoveAction);
    QCOMPARE(LinesOf(target), Lines{"xybcz"});
    // No QDrag runs here that could remove the block at the source afterwards: handling the drop
    // has to take it out of the other pane.
    QCOMPARE(LinesOf(*panes.source.pane), (Lines{"a", "de"}));
}

// The pane a block was dragged out of closes before the drop: the block names no pane.
void MouseAndDropTest::BlockOfAClosedPaneIsRefused() {
    ShownPane shown({"xyz"});
    // Made without a parent and held by pointer, so that it can be destroyed in the middle of the
    // test.
    auto closing = std::make_unique<TSynEdit>();
    SetLines(*closing, {"abc"});
    closing->core().selectAll();
    std::unique_ptr<QMimeData> data(closing->blockDragData());
    // The data has to be taken before this and used after it; from here on the pane it came from
    // no longer exists.
    closing.reset();
    QPoint at = CellEdge(*shown.pane, {1, 2});
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.pane->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // Qt would send no drop after a refused enter. Sending one all the same shows that the drop
    // handling checks the data for itself.
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.pane->viewport(), &drop);
    QCOMPARE(LinesOf(*shown.pane), Lines{"xyz"});
}

void MouseAndDropTest::FilesFromTheDesktopAreRefused() {
    ShownPane shown({"abc"});
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/warrior.red")});
    // The data offers the path as text too, so a pane that took any text would insert it.
    files.setText("/tmp/warrior.red");
    QPoint at = CellEdge(*shown.pane, {1, 2});
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.pane->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.pane->viewport(), &drop);
    QCOMPARE(LinesOf(*shown.pane), Lines{"abc"});
}

QTEST_MAIN(MouseAndDropTest)
#include "mouse_and_drop_test.moc"
