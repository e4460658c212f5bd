// The panes' clipboard commands while another program holds the clipboard open, and after it
// lets go.
#include "qt_test_support/pane_fixture.h"
#include "qt_test_support/scoped_clipboard_provider.h"
#include "test_support/test_system.h"

#include <QClipboard>
#include <QProcess>

using namespace redcode::test_support;

namespace {

// hold_clipboard, started and holding the clipboard until Release.
class ClipboardHolder {
public:
    ClipboardHolder() {
        holder_.start(QString::fromStdString(ProgramPath(HOLD_CLIPBOARD)), {});
        if (!holder_.waitForReadyRead(20000) || holder_.readLine().trimmed() != "held") {
            qFatal("hold_clipboard did not take the clipboard: %s",
                   holder_.readAllStandardError().constData());
        }
    }
    ~ClipboardHolder() { Release(); }
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;

    void Release() {
        if (holder_.state() == QProcess::NotRunning) {
            return;
        }
        holder_.write("go\n");
        holder_.closeWriteChannel();
        if (!holder_.waitForFinished(20000)) {
            holder_.kill();
        }
    }

private:
    QProcess holder_;
};

// A shown pane whose commands' errors are kept, in order, as the window's error box would show
// them.
struct PaneKeepingErrors {
    ShownPane shown;
    TSynEdit& pane = *shown.pane;
    QStringList errors;

    explicit PaneKeepingErrors(const Lines& lines) : shown(lines) {
        pane.commandGuard = [this](const std::function<void()>& command) {
            try {
                command();
            } catch (const std::exception& error) {
                errors.append(error.what());
            }
        };
    }
};

} // namespace

class HeldClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void EveryClipboardCommandRaisesAndCutKeepsItsTextUntilTheHolderLetsGo();
    void TextThatNeverReachedTheClipboardIsNotCut();
};

void HeldClipboardTest::EveryClipboardCommandRaisesAndCutKeepsItsTextUntilTheHolderLetsGo() {
    PaneKeepingErrors f({"mov 0, 1", "dat 0"});
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.setText(QStringLiteral("spl 0"));
    ClipboardHolder holder;

    PressKey(f.pane, Qt::Key_End, Qt::ShiftModifier); // "mov 0, 1"
    PressKey(f.pane, Qt::Key_X, Qt::ControlModifier);
    PressKey(f.pane, Qt::Key_C, Qt::ControlModifier);
    PressKey(f.pane, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.errors, QStringList(3, "Cannot open clipboard"));
    QCOMPARE(LinesOf(f.pane), (Lines{"mov 0, 1", "dat 0"}));

    holder.Release();
    f.errors.clear();
    QCOMPARE(clipboard.text(), QStringLiteral("spl 0"));
    PressKey(f.pane, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(LinesOf(f.pane), (Lines{"", "dat 0"}));
    QCOMPARE(clipboard.text(), QStringLiteral("mov 0, 1"));
    PressKey(f.pane, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(LinesOf(f.pane), (Lines{"mov 0, 1", "dat 0"}));
    clipboard.setText(QStringLiteral("spl 0"));
    PressKey(f.pane, Qt::Key_Home, Qt::ShiftModifier);
    PressKey(f.pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard.text(), QStringLiteral("mov 0, 1"));
    QCOMPARE(f.errors, QStringList());
}

// Qt's clipboard taken without asking the system first, as when another program grabs the
// clipboard between the question and the copy: Qt drops the text, and the pane must see that.
void HeldClipboardTest::TextThatNeverReachedTheClipboardIsNotCut() {
    PaneKeepingErrors f({"mov 0, 1"});
    ScopedClipboardProvider unasked([](const QWidget&) { return QGuiApplication::clipboard(); });
    ClipboardHolder holder;

    f.pane.core().selectAll();
    PressKey(f.pane, Qt::Key_X, Qt::ControlModifier);
    PressKey(f.pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(f.errors, QStringList(2, "Cannot open clipboard"));
    QCOMPARE(LinesOf(f.pane), Lines{"mov 0, 1"});
}

QTEST_MAIN(HeldClipboardTest)
#include "held_clipboard_test.win32.moc"
