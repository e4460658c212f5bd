// Bytes through the pane: NUL kept, the code page both ways through the clipboard, and a
// clipboard that cannot be opened.
#include "editor/view/ansi_code_page.h"
#include "qt_test_support/pane_fixture.h"
#include "qt_test_support/scoped_clipboard_provider.h"

#include <QClipboard>
#include <QScrollBar>

using namespace redcode::test_support;

namespace {

std::string HighBytes() {
    std::string bytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

} // namespace

class TextAndClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void NulByteSurvivesThePane();
    void EveryByteHasItsOwnCharacter();
    void HighBytesRoundTripThroughTheClipboard();
    void PastedCharacterOutsideTheCodePageBecomesAQuestionMark();
    void ClosedClipboardRaisesAndChangesNothing();
    void WholeTextReplaceRefitsTheGutter();
};

// Loaded, edited around, painted and saved: the NUL stays where it was.
void TextAndClipboardTest::NulByteSurvivesThePane() {
    const std::string bytes("mov\0x\r\n\0", 8);
    ShownPane shown;
    TSynEdit& pane = *shown.pane;
    pane.loadBytes(bytes);
    ShownPane::Settle();
    pane.grab();
    PressKey(pane, Qt::Key_End);
    PressKey(pane, Qt::Key_End);
    TypeText(pane, "y");
    PressKey(pane, Qt::Key_Backspace);
    QCOMPARE(pane.core().savedBytes(), bytes);
    QCOMPARE(pane.core().lineLength(1), 5);
}

// The five bytes the code page leaves unassigned still round-trip, as control characters.
void TextAndClipboardTest::EveryByteHasItsOwnCharacter() {
    using redcode::editor::view::ansiToUnicode;
    using redcode::editor::view::unicodeToAnsi;
    for (int byte = 0; byte <= 0xFF; ++byte) {
        QChar character = ansiToUnicode(static_cast<unsigned char>(byte));
        std::optional<unsigned char> back = unicodeToAnsi(character);
        QVERIFY2(back && *back == byte, qPrintable(QString::number(byte, 16)));
    }
    QCOMPARE(ansiToUnicode(0x80), QChar(0x20AC));
    QCOMPARE(ansiToUnicode(0x9F), QChar(0x0178));
    QCOMPARE(ansiToUnicode(0xA0), QChar(0x00A0));
    QVERIFY(!unicodeToAnsi(QChar(0x0416)).has_value());
}

void TextAndClipboardTest::HighBytesRoundTripThroughTheClipboard() {
    ShownPane source;
    ShownPane target;
    source.pane->loadBytes(HighBytes());
    source.pane->setFocus();
    PressKey(*source.pane, Qt::Key_A, Qt::ControlModifier);
    PressKey(*source.pane, Qt::Key_C, Qt::ControlModifier);
    QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(copied.size(), 128);
    QCOMPARE(copied.front(), QChar(0x20AC));
    QCOMPARE(copied.back(), QChar(0x00FF));
    target.pane->setFocus();
    PressKey(*target.pane, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(target.pane->text(), HighBytes());
}

void TextAndClipboardTest::PastedCharacterOutsideTheCodePageBecomesAQuestionMark() {
    ShownPane shown({""});
    QGuiApplication::clipboard()->setText(QStringLiteral("a\u0416\U0001F600b\r\nc"));
    PressKey(*shown.pane, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(LinesOf(*shown.pane), (Lines{"a??b", "c"}));
}

void TextAndClipboardTest::ClosedClipboardRaisesAndChangesNothing() {
    ShownPane shown({"abc"});
    TSynEdit& pane = *shown.pane;
    QStringList errors;
    pane.commandGuard = [&](const std::function<void()>& command) {
        try {
            command();
        } catch (const std::exception& error) {
            errors.append(error.what());
        }
    };
    ScopedClipboardProvider closedClipboard([](const QWidget&) { return nullptr; });
    pane.core().selectAll();
    PressKey(pane, Qt::Key_C, Qt::ControlModifier);
    PressKey(pane, Qt::Key_X, Qt::ControlModifier);
    PressKey(pane, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(errors, QStringList(3, "Cannot open clipboard"));
    QCOMPARE(LinesOf(pane), Lines{"abc"});
}

void TextAndClipboardTest::WholeTextReplaceRefitsTheGutter() {
    ShownPane shown({"a"});
    TSynEdit& pane = *shown.pane;
    int narrow = pane.gutterWidth();
    std::string text;
    for (int i = 0; i < 150; ++i) {
        text += "line\r\n";
    }
    pane.setText(text);
    QCOMPARE(pane.text(), text.substr(0, text.size() - 2));
    QVERIFY(pane.gutterWidth() > narrow);
    QVERIFY(pane.verticalScrollBar()->isEnabled());
}

QTEST_MAIN(TextAndClipboardTest)
#include "text_and_clipboard_test.moc"
