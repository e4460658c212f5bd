// Keys through the pane: the bindings that need the view, typing, and the focus kept by the pane.
#include "qt_test_support/pane_fixture.h"

#include <QLineEdit>
#include <QScrollBar>

using namespace redcode::test_support;

namespace {

// Sends key strokes to a shown pane and compares the text and the caret with what should come of
// them. A table-driven test replays rows, which give the starting lines, a caret, a list of
// strokes and the result, on a new pane for each row. The other tests check what a row has no
// column for, such as bookmarks, the visible rows or a neighbour that could take the focus.
// Positions are line and character, both counted from 1, and a tab counts as one character.
struct KeyStroke {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
};
using Strokes = std::vector<KeyStroke>;

// Takes the list by value, so the caller's list stays as it was and can begin several rows.
Strokes Then(Strokes strokes, const KeyStroke& last) {
    strokes.push_back(last);
    return strokes;
}

} // namespace

// QTest keeps table cells as QVariants, so a column of one of these types needs its metatype
// declared before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(Position)
Q_DECLARE_METATYPE(Strokes)

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void KeysEditThroughThePane_data();
    void KeysEditThroughThePane();
    void TypedCharactersAreCodePageBytes();
    void BookmarksBySetAndGoKeys();
    void PageDownMovesByTheVisibleRows();
    void KeyboardNeverMovesTheFocusOut();
};

void KeyboardTest::KeysEditThroughThePane_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<Position>("caret");
    QTest::addColumn<Strokes>("strokes");
    QTest::addColumn<Lines>("expected");
    QTest::addColumn<Position>("expectedCaret");

    const Strokes end = {{Qt::Key_End}};
    QTest::newRow("End goes after the last non-blank")
        << Lines{"x   "} << Position{1, 1} << end << Lines{"x   "} << Position{1, 2};
    QTest::newRow("End twice goes to the very end")
        << Lines{"x   "} << Position{1, 1} << Strokes{{Qt::Key_End}, {Qt::Key_End}} << Lines{"x   "}
        << Position{1, 5};
    // From 1:1 the strokes lead to 2:1 and then to 2:3, with the anchor left at 1:1, so both lines
    // are selected to their ends.
    const Strokes selectTwoLines = {{Qt::Key_Down, Qt::ShiftModifier},
                                    {Qt::Key_End, Qt::ShiftModifier}};
    // The stroke carries the text "\t", yet the selection must not be replaced by it. The caret
    // goes from character 3 to 4 because the tab before "cd" is one character.
    Strokes tab = Then(selectTwoLines, {Qt::Key_Tab, {}, "\t"});
    QTest::newRow("Tab indents two selected lines")
        << Lines{"ab", "cd"} << Position{1, 1} << tab << Lines{"\tab", "\tcd"} << Position{2, 4};
    // Continues from the state after Tab, so it also needs the selection to have outlived the
    // indenting; otherwise the first line would keep its tab.
    Strokes tabBack = Then(tab, {Qt::Key_Backtab, Qt::ShiftModifier});
    QTest::newRow("Shift+Tab takes the indent off again")
        << Lines{"ab", "cd"} << Position{1, 1} << tabBack << Lines{"ab", "cd"} << Position{2, 3};
    // Eight steps right from column 1 reach column 9. The gap of eight columns becomes two tabs of
    // four columns, "a" is the third character, and the caret ends at 4.
    QTest::newRow("typing in column 9 of an empty line remakes the gap as tabs")
        << Lines{""} << Position{1, 1} << Then(Strokes(8, {Qt::Key_Right}), {Qt::Key_A, {}, "a"})
        << Lines{"\t\ta"} << Position{1, 4};
    QTest::newRow("Insert switches to overwrite")
        << Lines{"abc"} << Position{1, 1} << Strokes{{Qt::Key_Insert}, {Qt::Key_X, {}, "x"}}
        << Lines{"xbc"} << Position{1, 2};

    // Two separate strokes that form one undo step: a single Ctrl+Z has to take out both letters,
    // and a single redo has to bring both back.
    const Strokes typeAb = {{Qt::Key_A, {}, "a"}, {Qt::Key_B, {}, "b"}};
    const KeyStroke ctrlZ{Qt::Key_Z, Qt::ControlModifier};
    QTest::newRow("Ctrl+Z undoes the typed run")
        << Lines{"x"} << Position{1, 1} << Then(typeAb, ctrlZ) << Lines{"x"} << Position{1, 1};
    QTest::newRow("Alt+Backspace undoes")
        << Lines{"x"} << Position{1, 1} << Then(typeAb, {Qt::Key_Backspace, Qt::AltModifier})
        << Lines{"x"} << Position{1, 1};
    QTest::newRow("Ctrl+Y redoes") << Lines{"x"} << Position{1, 1}
                                   << Then(Then(typeAb, ctrlZ), {Qt::Key_Y, Qt::ControlModifier})
                                   << Lines{"abx"} << Position{1, 3};
    QTest::newRow("Ctrl+Shift+Z redoes")
        << Lines{"x"} << Position{1, 1}
        << Then(Then(typeAb, ctrlZ), {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier})
        << Lines{"abx"} << Position{1, 3};
}

void KeyboardTest::KeysEditThroughThePane() {
    QFETCH(Lines, lines);
    QFETCH(Position, caret);
    QFETCH(Strokes, strokes);
    QFETCH(Lines, expected);
    QFETCH(Position, expectedCaret);
    ShownPane shown(lines);
    // The caret is set in the core, so the starting place does not depend on the movement keys
    // under test.
    shown.pane->core().setCaret(caret);
    for (const KeyStroke& stroke : strokes) {
        PressKey(*shown.pane, stroke.key, stroke.modifiers, stroke.text);
    }
    QCOMPARE(LinesOf(*shown.pane), expected);
    QCOMPARE(shown.pane->core().caret(), expectedCaret);
}

// Characters become bytes of the code page; one it lacks is refused and nothing goes in.
void KeyboardTest::TypedCharactersAreCodePageBytes() {
    ShownPane shown({"xy"});
    TSynEdit& pane = *shown.pane;
    // Six steps from character 1 reach 7, four places past the end of "xy" at 3. The first
    // character typed there fills places 3 to 6 with blanks.
    for (int i = 0; i < 6; ++i) {
        PressKey(pane, Qt::Key_Right);
    }
    // Five characters are typed and four bytes arrive: U+20AC becomes 0x80, U+00E9 and U+00FF keep
    // their own values, and U+0416 has no byte here.
    TypeText(pane, QStringLiteral("a\u20AC\u00E9\u0416\u00FF"));
    QCOMPARE(LinesOf(pane), Lines{"xy    a\x80\xE9\xFF"});
    // Ctrl with a letter is a shortcut, never a character.
    PressKey(pane, Qt::Key_B, Qt::ControlModifier, "\x02");
    QCOMPARE(LinesOf(pane), Lines{"xy    a\x80\xE9\xFF"});
    // Nor does a control character: C0, DEL, and those the code page's unassigned bytes stand for.
    TypeText(pane, QStringLiteral("\u0001\u007F\u0081\u009D"));
    QCOMPARE(LinesOf(pane), Lines{"xy    a\x80\xE9\xFF"});
}

// Ctrl+Shift+digit reports the shifted sign on a US layout; it sets the bookmark all the same.
void KeyboardTest::BookmarksBySetAndGoKeys() {
    ShownPane shown(Lines(20, "line"));
    TSynEdit& pane = *shown.pane;
    pane.core().setCaret({7, 3});
    // "!" stands for Shift+1 and ")" for Shift+0, so bookmarks 1 and 0 are both set at 7:3.
    PressKey(pane, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, "!");
    PressKey(pane, Qt::Key_ParenRight, Qt::ControlModifier | Qt::ShiftModifier, ")");
    // Moves the caret away first, so that finding it at 7:3 afterwards can only come from the
    // jump.
    pane.core().setCaret({1, 1});
    PressKey(pane, Qt::Key_1, Qt::ControlModifier, "1");
    QCOMPARE(pane.core().caret(), (Position{7, 3}));
    QVERIFY(pane.core().bookmark(0).has_value());
    // The strokes carried "!", ")" and "1" as text; none of it may end up in the lines.
    QCOMPARE(LinesOf(pane), Lines(20, "line"));
}

void KeyboardTest::PageDownMovesByTheVisibleRows() {
    ShownPane shown(Lines(500, "x"));
    TSynEdit& pane = *shown.pane;
    int page = pane.visibleLines();
    // Integer division: a row cut off at the bottom edge does not count as visible.
    QCOMPARE(page, pane.viewport()->height() / pane.lineHeight());
    PressKey(pane, Qt::Key_PageDown);
    QCOMPARE(pane.core().caret().line, 1 + page);
    QCOMPARE(pane.core().topLine(), 1 + page);
    // The scroll bar counts from 0 and topLine from 1, so the bar's value is one less.
    QCOMPARE(pane.verticalScrollBar()->value(), page);
    PressKey(pane, Qt::Key_PageUp, Qt::ShiftModifier);
    QCOMPARE(pane.core().caret().line, 1);
    QCOMPARE(pane.core().anchor().line, 1 + page);
}

// Tab, Shift+Tab (also with Ctrl), Enter, Esc and the arrows stay in the pane.
void KeyboardTest::KeyboardNeverMovesTheFocusOut() {
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* pane = new TSynEdit(&window);
    auto* after = new QLineEdit(&window);
    before->setGeometry(0, 0, 100, 20);
    pane->setGeometry(0, 30, 400, 200);
    after->setGeometry(0, 240, 100, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QApplication::focusWidget() is null while no window of the program is active, so the window
    // has to be active before the first key is sent.
    window.activateWindow();
    pane->setFocus();
    const std::vector<std::pair<int, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Tab, Qt::ControlModifier},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_Up, Qt::NoModifier},
        {Qt::Key_Left, Qt::NoModifier},
        {Qt::Key_Right, Qt::NoModifier},
    };
    for (auto [key, modifiers] : keys) {
        // The key goes to whichever widget has the focus at that moment, as a real one would, and
        // the check follows every key, so the first one that lets the focus go fails.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(QApplication::focusWidget(), pane);
    }
    // Tab put a tab in, Shift+Tab took it out, Enter broke the line; the rest only moved.
    QCOMPARE(LinesOf(*pane), (Lines{"", ""}));
    QCOMPARE(pane->core().lineCount(), 2);
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
