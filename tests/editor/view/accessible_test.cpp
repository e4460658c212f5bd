// The pane's accessible text as a screen reader's bridge asks it, on any platform: offsets with
// CR LF between lines, the units of text around an offset, characters beyond ASCII, the caret
// and the selection, and edits that are one undo step each.
#include "qt_test_support/pane_fixture.h"

#include <QAccessible>
#include <QTest>

using namespace redcode::test_support;

namespace {

// Null when Qt has no accessible object for the pane or that object offers no text. Qt keeps
// ownership of the interface, so callers do not delete it.
QAccessibleTextInterface* TextOf(TSynEdit& pane) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&pane);
    return accessible ? accessible->textInterface() : nullptr;
}

// "text [start,end)" of what an offset call gave.
QString Unit(const QString& text, int start, int end) {
    return QStringLiteral("%1 [%2,%3)").arg(text).arg(start).arg(end);
}

} // namespace

// Qt Test runs the private slots as tests; one whose name ends in _data supplies the rows for the
// slot of the same name without that ending.
class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void thePaneIsAnEditableMultiLineText() {
        ShownPane shown({"imp mov 0, 1"});
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown.pane);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().editable);
        QVERIFY(accessible->state().multiLine);
        QVERIFY(accessible->editableTextInterface());
    }

    // Two lines and a last one: "mov 0, 1" CR LF "" CR LF "dat #5", offsets 0-7, 8-9 the break,
    // 10-11 the empty line's break, 12-17.
    void unitsAroundAnOffset_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("offset");
        // The boundary travels as a plain int and is cast back to its enum in the test itself.
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QString>("expected");
        const int character = QAccessible::CharBoundary;
        const int word = QAccessible::WordBoundary;
        const int line = QAccessible::LineBoundary;
        QTest::newRow("character at") << "at" << 4 << character << "0 [4,5)";
        // The comma after the "0" is not part of the word, so the unit ends at 5.
        QTest::newRow("word at its start") << "at" << 4 << word << "0 [4,5)";
        QTest::newRow("word at its middle") << "at" << 1 << word << "mov [0,3)";
        QTest::newRow("blanks between words") << "at" << 3 << word << "  [3,4)";
        // A run of blanks is a unit of its own: after "mov" comes the blank at 3, not the "0" at
        // 4.
        QTest::newRow("word after") << "after" << 0 << word << "  [3,4)";
        QTest::newRow("word before") << "before" << 4 << word << "  [3,4)";
        QTest::newRow("line at, with its break") << "at" << 2 << line << "mov 0, 1\r\n [0,10)";
        // Offset 9 is the line feed of the first break, which still belongs to the line it ends.
        QTest::newRow("line at, inside its break") << "at" << 9 << line << "mov 0, 1\r\n [0,10)";
        QTest::newRow("empty line at") << "at" << 10 << line << "\r\n [10,12)";
        QTest::newRow("last line, no break") << "at" << 14 << line << "dat #5 [12,18)";
        // Offset 18 lies one past the last character, and still gives the last line rather than
        // nothing.
        QTest::newRow("at the very end: the last line") << "at" << 18 << line << "dat #5 [12,18)";
        QTest::newRow("line before") << "before" << 12 << line << "\r\n [10,12)";
        // Where there is no such unit, the text is empty and both offsets are -1.
        QTest::newRow("line before the first") << "before" << 3 << line << " [-1,-1)";
        QTest::newRow("line after") << "after" << 3 << line << "\r\n [10,12)";
        QTest::newRow("line after the last") << "after" << 14 << line << " [-1,-1)";
    }
    void unitsAroundAnOffset() {
        QFETCH(QString, call);
        QFETCH(int, offset);
        QFETCH(int, boundary);
        QFETCH(QString, expected);
        ShownPane shown({"mov 0, 1", "", "dat #5"});
        QAccessibleTextInterface* text = TextOf(*shown.pane);
        QVERIFY(text);
        // 8 characters, a break of 2, an empty line with its break of 2, and 6 characters.
        QCOMPARE(text->characterCount(), 18);
        const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
        // Starting from 0 makes sure that an expected -1 was really written by the call.
        int start = 0;
        int end = 0;
        QString found;
        if (call == "at") {
            found = text->textAtOffset(offset, type, &start, &end);
        } else if (call == "before") {
            found = text->textBeforeOffset(offset, type, &start, &end);
        } else {
            found = text->textAfterOffset(offset, type, &start, &end);
        }
        QCOMPARE(Unit(found, start, end), expected);
    }

    void bytesBeyondAsciiReadAsThePaneShowsThem() {
        ShownPane shown;
        // Bytes 0x80 and 0x9C must come out as the euro sign and the oe ligature, as in Windows
        // code page 1252; read as Latin-1 they would be control characters.
        shown.pane->loadBytes("caf\xe9 \x80\r\n\x9c");
        QAccessibleTextInterface* text = TextOf(*shown.pane);
        QCOMPARE(text->text(0, -1), QString::fromUtf8("caf\u00e9 \u20ac\r\n\u0153"));
        // One character for each byte: six on the first line, two for the break and one on the
        // last line.
        QCOMPARE(text->characterCount(), 9);
    }

    void caretAndSelectionAreThePanes() {
        ShownPane shown({"mov 0, 1", "dat #5"});
        QAccessibleTextInterface* text = TextOf(*shown.pane);
        text->setCursorPosition(12);
        QCOMPARE(Caret(*shown.pane), QStringLiteral("2:3"));
        QCOMPARE(text->cursorPosition(), 12);
        // An offset inside a line break stands at the end of its line.
        text->setCursorPosition(9);
        QCOMPARE(Caret(*shown.pane), QStringLiteral("1:9"));
        text->setSelection(0, 4, 14);
        QCOMPARE(text->selectionCount(), 1);
        int start = 0;
        int end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(Unit(text->text(start, end), start, end), QStringLiteral("0, 1\r\ndat  [4,14)"));
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
        // Beyond a line's end the caret reads as the line's end.
        shown.pane->core().setCaret({1, 20});
        // The core lets the caret stand at column 20 of an 8-character line, but offset 20 would
        // lie beyond the whole text.
        QCOMPARE(text->cursorPosition(), 8);
    }

    // Offsets refer to the text as the edits before have left it: "imp " moves "mov" to 4-7, the
    // added euro sign then stands at 7, and once it is deleted the line ends at 12.
    void eachEditIsOneUndoStep() {
        ShownPane shown({"mov 0, 1"});
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown.pane);
        QAccessibleEditableTextInterface* edit = accessible->editableTextInterface();
        edit->insertText(0, QStringLiteral("imp "));
        edit->replaceText(4, 7, QString::fromUtf8("MOV\u20ac"));
        edit->deleteText(7, 8);
        // A line feed alone is enough to split the line.
        edit->insertText(12, QStringLiteral("\ndat"));
        QCOMPARE(LinesOf(*shown.pane), (Lines{"imp MOV 0, 1", "dat"}));
        // The texts before each edit, newest first. The replacement takes a single undo although
        // it both removes and inserts, and the euro sign is held in the pane as the one byte 0x80.
        for (const Lines& before : {Lines{"imp MOV 0, 1"}, Lines{"imp MOV\x80 0, 1"},
                                    Lines{"imp mov 0, 1"}, Lines{"mov 0, 1"}}) {
            shown.pane->core().undo();
            QCOMPARE(LinesOf(*shown.pane), before);
        }
    }
};

// The Q_OBJECT class is defined in this source file and not in a header, so the code that moc
// generates for it has to be included below, after the class.
QTEST_MAIN(AccessibleTest)
#include "accessible_test.moc"
