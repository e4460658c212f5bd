// Where each of the eight notifications fires relative to the pane's own handling, seen
// through the caret position it finds, as the status bar readout would.
#include "qt_test_support/pane_fixture.h"

#include <QPainter>
#include <QSpontaneKeyEvent>

#include <functional>

using namespace redcode::test_support;
using Action = std::function<void(ShownPane&)>;
// Logs the notifications that an action sets off and compares the whole log, so a missing, extra
// or misplaced entry fails. Record installs a handler for each notification that writes its name
// and the caret at that moment; an old caret means that the pane had not yet acted, a new one that
// it had. A table row holds the action as a function, which runs later on a new pane. The helpers
// call Settle after an event so that a pending repaint is logged at its place. The second test
// installs handlers that change what they are given.
Q_DECLARE_METATYPE(Action)

namespace {

// Every notification appends its name and the caret it sees.
QStringList* Record(TSynEdit& pane) {
    // The list is handed to the caller, who has to delete it. The handlers keep the pointer, so
    // the list must exist for as long as events reach the pane.
    auto* log = new QStringList;
    // The handlers copy this function, so they still work after Record has returned; the captured
    // reference is to the caller's pane. The inner brackets join the blank to the caret first,
    // because two plain C strings can't be added.
    auto note = [log, &pane](const char* name) { log->append(name + (" " + Caret(pane))); };
    // The key comes by reference and is left as it is, so recording does not change what the pane
    // does with it.
    pane.OnKeyDown = [=](TSynEdit*, int&, Qt::KeyboardModifiers) { note("KeyDown"); };
    pane.OnKeyPress = [=](TSynEdit*, QChar&) { note("KeyPress"); };
    pane.OnKeyUp = [=](TSynEdit*, int&, Qt::KeyboardModifiers) { note("KeyUp"); };
    pane.OnMouseDown = [=](TSynEdit*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        note("MouseDown");
    };
    pane.OnMouseMove = [=](TSynEdit*, Qt::KeyboardModifiers, QPoint) { note("MouseMove"); };
    pane.OnMouseUp = [=](TSynEdit*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        note("MouseUp");
    };
    // Logs the caret, like the others, and not the position that is passed in.
    pane.OnMouseCursor = [=](TSynEdit*, Position, Qt::CursorShape&) { note("MouseCursor"); };
    pane.OnPaint = [=](TSynEdit*, QPainter&) { note("Paint"); };
    return log;
}

// A key press as the keyboard gives it, with time for the repaint before the release.
void KeyStroke(TSynEdit& pane, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& text = {}) {
    SendKey(&pane, QEvent::KeyPress, key, modifiers, text);
    ShownPane::Settle();
    SendKey(&pane, QEvent::KeyRelease, key, modifiers, text);
    ShownPane::Settle();
}

// A key event from the window system, spontaneous and with a timestamp, as X11 gives it.
void SystemKey(ShownPane& shown, QEvent::Type type, int key, ulong timestamp) {
    QKeyEvent event(type, key, Qt::NoModifier);
    event.setTimestamp(timestamp);
    // The spontaneous flag is what tells an event of the window system from one sent by the
    // program; Qt Test's helper class can set it.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // sendEvent would clear the spontaneous flag again, so the event goes through notify directly.
    QApplication::instance()->notify(shown.pane, &event);
}

// At a press the button counts among those held down; at the release, below, it no longer does.
void Press(ShownPane& shown, Position at, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(*shown.pane, QEvent::MouseButtonPress, CellEdge(*shown.pane, at), button, button);
    ShownPane::Settle();
}

void Release(ShownPane& shown, Position at, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(*shown.pane, QEvent::MouseButtonRelease, CellEdge(*shown.pane, at), button,
              Qt::NoButton);
    ShownPane::Settle();
}

} // namespace

class NotificationsTest : public QObject {
    Q_OBJECT
private slots:
    void FireAtTheirPlaces_data();
    void FireAtTheirPlaces();
    void HandlerChangesReachThePane();
};

void NotificationsTest::FireAtTheirPlaces_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("expected");

    // Keys.
    QTest::newRow("a movement key: no repaint, the key up shows the new caret")
        << Action([](ShownPane& s) { KeyStroke(*s.pane, Qt::Key_Right); })
        << QStringList{"KeyDown 1:1", "KeyUp 1:2"};
    QTest::newRow("a typed character: key press before it goes in, then the repaint")
        << Action([](ShownPane& s) { KeyStroke(*s.pane, Qt::Key_Q, Qt::NoModifier, "q"); })
        << QStringList{"KeyDown 1:1", "KeyPress 1:1", "Paint 1:2", "KeyUp 1:2"};
    // The event carries "\r" as its text, as a real Enter does, and still must not be reported as
    // a character.
    QTest::newRow("Enter is a command: no key press")
        << Action([](ShownPane& s) { KeyStroke(*s.pane, Qt::Key_Return, {}, "\r"); })
        << QStringList{"KeyDown 1:1", "Paint 2:1", "KeyUp 2:1"};
    QTest::newRow("Backspace is a command: no key press") << Action([](ShownPane& s) {
        s.pane->core().setCaret({1, 3});
        KeyStroke(*s.pane, Qt::Key_Backspace, {}, "\b");
    }) << QStringList{"KeyDown 1:3", "Paint 1:2", "KeyUp 1:2"};
    // The same step without Shift paints nothing; here the newly selected character has to be
    // drawn.
    QTest::newRow("Shift with a movement repaints the selection")
        << Action([](ShownPane& s) { KeyStroke(*s.pane, Qt::Key_Right, Qt::ShiftModifier); })
        << QStringList{"KeyDown 1:1", "Paint 1:2", "KeyUp 1:2"};
    // The same stroke sets the bookmark and then clears it. The caret stays at 1:1, so the two
    // entries for the repaint are the visible result.
    QTest::newRow("a bookmark set and cleared repaints the gutter each time")
        << Action([](ShownPane& s) {
               KeyStroke(*s.pane, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
               KeyStroke(*s.pane, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
           })
        << QStringList{"KeyDown 1:1", "Paint 1:1", "KeyUp 1:1",
                       "KeyDown 1:1", "Paint 1:1", "KeyUp 1:1"};
    // The repeats are flagged as such. Three presses move the caret from 1 to 4, and each is
    // notified before its own step, at 1, 2 and 3. The two flagged releases in between are left
    // out, and the real one finds 4.
    QTest::newRow("an auto-repeated key trails by one step until the real release")
        << Action([](ShownPane& s) {
               TSynEdit* pane = s.pane;
               SendKey(pane, QEvent::KeyPress, Qt::Key_Right, {});
               for (int repeat = 0; repeat < 2; ++repeat) {
                   SendKey(pane, QEvent::KeyRelease, Qt::Key_Right, {}, {}, true);
                   SendKey(pane, QEvent::KeyPress, Qt::Key_Right, {}, {}, true);
                   ShownPane::Settle();
               }
               SendKey(pane, QEvent::KeyRelease, Qt::Key_Right, {});
           })
        << QStringList{"KeyDown 1:1", "KeyDown 1:2", "KeyDown 1:3", "KeyUp 1:4"};
    // Here the repeats carry no flag. What marks them is that the release and the next press have
    // the same timestamp, 1500 and then 1540, so those releases must not be reported.
    QTest::newRow("X11 auto-repeat pairs left unflagged are still not key releases")
        << Action([](ShownPane& s) {
               SystemKey(s, QEvent::KeyPress, Qt::Key_Right, 1000);
               for (ulong time : {1500, 1540}) {
                   SystemKey(s, QEvent::KeyRelease, Qt::Key_Right, time);
                   SystemKey(s, QEvent::KeyPress, Qt::Key_Right, time);
               }
               SystemKey(s, QEvent::KeyRelease, Qt::Key_Right, 1600);
               // When a release arrives, nothing yet tells whether a press with the same time
               // follows. The wait leaves time for the last release to be reported.
               QTest::qWait(100);
           })
        << QStringList{"KeyDown 1:1", "KeyDown 1:2", "KeyDown 1:3", "KeyUp 1:4"};
    // Each release is 100 before the next press, so neither belongs to a repeat. The first also
    // has to be reported before the second key goes down, as the order of the log shows.
    QTest::newRow("X11 key releases of two keys in a row both count") << Action([](ShownPane& s) {
        SystemKey(s, QEvent::KeyPress, Qt::Key_Right, 1000);
        SystemKey(s, QEvent::KeyRelease, Qt::Key_Right, 1100);
        SystemKey(s, QEvent::KeyPress, Qt::Key_Left, 1200);
        SystemKey(s, QEvent::KeyRelease, Qt::Key_Left, 1300);
        QTest::qWait(100);
    }) << QStringList{"KeyDown 1:1", "KeyUp 1:2", "KeyDown 1:2", "KeyUp 1:1"};

    // Mouse.
    QTest::newRow("a click: the caret moves after the press notification")
        << Action([](ShownPane& s) {
               // The pointer shape is asked for first, then the press is notified, both with the
               // old caret. Moving the caret without a selection causes no Paint entry.
               Press(s, {1, 3});
               Release(s, {1, 3});
           })
        << QStringList{"MouseCursor 1:1", "MouseDown 1:1", "MouseUp 1:3"};
    // No Settle stands between setting the selection and the press, so a single Paint is expected,
    // and it already shows the caret at 4.
    QTest::newRow("a click that clears a selection repaints at the press")
        << Action([](ShownPane& s) {
               s.pane->core().setSelection({1, 1}, {1, 2});
               Press(s, {1, 4});
               Release(s, {1, 4});
           })
        << QStringList{"MouseCursor 1:2", "MouseDown 1:2", "Paint 1:4", "MouseUp 1:4"};
    QTest::newRow("a click beyond the line's end") << Action([](ShownPane& s) {
        Press(s, {1, 12});
        Release(s, {1, 12});
    }) << QStringList{"MouseCursor 1:1", "MouseDown 1:1", "MouseUp 1:12"};
    // The move is notified before the selection grows, so it still sees 1:1, and the repaint after
    // it sees 2:3.
    QTest::newRow("dragging to select: no pointer shape asked while the button is held")
        << Action([](ShownPane& s) {
               Press(s, {1, 1});
               SendMouse(*s.pane, QEvent::MouseMove, CellEdge(*s.pane, {2, 3}), Qt::NoButton,
                         Qt::LeftButton);
               ShownPane::Settle();
               Release(s, {2, 3});
           })
        << QStringList{"MouseCursor 1:1", "MouseDown 1:1", "MouseMove 1:1", "Paint 2:3",
                       "MouseUp 2:3"};
    // A press at 3 lies inside the selection of places 1 to 6 and could begin a drag. The
    // selection therefore stays through the press and the release notification, and is given up
    // for a caret at 3 after that.
    QTest::newRow("a press in the selection released without a drag: caret after the release")
        << Action([](ShownPane& s) {
               s.pane->core().setSelection({1, 1}, {1, 6});
               Press(s, {1, 3});
               Release(s, {1, 3});
           })
        << QStringList{"MouseCursor 1:6", "MouseDown 1:6", "MouseUp 1:6", "Paint 1:3"};
    // The first click leaves the caret at 2. The double click selects "hello", which puts the
    // caret at 6, before MouseDown is notified; in a single click that order is the other way
    // round.
    QTest::newRow("a double click: the second press comes after the word is selected")
        << Action([](ShownPane& s) {
               Press(s, {1, 2});
               Release(s, {1, 2});
               SendMouse(*s.pane, QEvent::MouseButtonDblClick, CellEdge(*s.pane, {1, 2}),
                         Qt::LeftButton, Qt::LeftButton);
               ShownPane::Settle();
               Release(s, {1, 2});
           })
        << QStringList{"MouseCursor 1:1", "MouseDown 1:1", "MouseUp 1:2", "MouseCursor 1:2",
                       "MouseDown 1:6",   "Paint 1:6",     "MouseUp 1:6"};
    // The press is at 2:2 but all three entries show 1:1, and no Paint follows.
    QTest::newRow("a right click only notifies") << Action([](ShownPane& s) {
        Press(s, {2, 2}, Qt::RightButton);
        Release(s, {2, 2}, Qt::RightButton);
    }) << QStringList{"MouseCursor 1:1", "MouseDown 1:1", "MouseUp 1:1"};
    QTest::newRow("moving over the text asks for the pointer shape, over the gutter not")
        << Action([](ShownPane& s) {
               SendMouse(*s.pane, QEvent::MouseMove, CellEdge(*s.pane, {2, 2}), Qt::NoButton,
                         Qt::NoButton);
               // A point near the left edge, over the gutter: it adds a MouseMove with no
               // MouseCursor before it.
               SendMouse(*s.pane, QEvent::MouseMove, QPoint(3, 3), Qt::NoButton, Qt::NoButton);
           })
        << QStringList{"MouseCursor 1:1", "MouseMove 1:1", "MouseMove 1:1"};
    QTest::newRow("the wheel: a repaint with the caret where it was") << Action([](ShownPane& s) {
        SetLines(*s.pane, Lines(300, "x"));
        // Lets the new text be painted first, which gives the first Paint entry; the second
        // belongs to the wheel.
        ShownPane::Settle();
        QWheelEvent wheel(QPointF(100, 100), s.pane->viewport()->mapToGlobal(QPoint(100, 100)), {},
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.pane->viewport(), &wheel);
        ShownPane::Settle();
    }) << QStringList{"Paint 1:1", "Paint 1:1"};
}

void NotificationsTest::FireAtTheirPlaces() {
    QFETCH(Action, action);
    QFETCH(QStringList, expected);
    ShownPane shown({"hello world", "second line"});
    // Recording starts when the pane is already shown, so the log begins with what the action
    // causes.
    std::unique_ptr<QStringList> log(Record(*shown.pane));
    action(shown);
    QCOMPARE(*log, expected);
}

// A handler that clears the key or the character stops the pane from acting on it.
void NotificationsTest::HandlerChangesReachThePane() {
    ShownPane shown({"abc"});
    shown.pane->OnKeyDown = [](TSynEdit*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Right) {
            // Had the caret moved right, the "y" typed later would come after the "a" and give
            // "aybc".
            key = 0;
        }
    };
    shown.pane->OnKeyPress = [](TSynEdit*, QChar& key) {
        if (key == u'z') {
            key = QChar();
        }
    };
    KeyStroke(*shown.pane, Qt::Key_Right);
    // This key passes OnKeyDown unchanged and is stopped at OnKeyPress, so the two handlers are
    // tested separately.
    KeyStroke(*shown.pane, Qt::Key_Z, {}, "z");
    KeyStroke(*shown.pane, Qt::Key_Y, {}, "y");
    QCOMPARE(LinesOf(*shown.pane), Lines{"yabc"});
}

QTEST_MAIN(NotificationsTest)
#include "notifications_test.moc"
