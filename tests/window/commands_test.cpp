// The Compile, Load and Save commands and the caret readout, through the real window and dialogs.
#include "platform/widgets/recording_message_box_presenter.h"
#include "platform/widgets/status_bar.h"
#include "platform/widgets/text_file_dialog.h"
#include "tests/support/test_system.h"
#include "window/UnitMain.h"
#include "window/tbutton.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace testing_support;

namespace {

// A dialog that answers itself once it is up: it types the next of its answers into the name
// field and confirms, or cancels for an empty answer. A dialog still open after that is
// cancelled, so that a failing test ends instead of waiting.
template <class Dialog> class Answered : public Dialog {
public:
    explicit Answered(QWidget* parent) : Dialog(parent) {}
    std::vector<std::string> answers;

protected:
    bool Run(QFileDialog& dialog) override {
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            if (QTest::qWaitForWindowExposed(&dialog) && !answers.empty()) {
                const std::string answer = answers.front();
                answers.erase(answers.begin());
                if (!answer.empty()) {
                    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                        ->setText(QString::fromStdString(answer));
                    QMetaObject::invokeMethod(&dialog, "accept");
                }
            }
            if (dialog.isVisible())
                dialog.reject();
        });
        return Dialog::Run(dialog);
    }
};

// What a pane shows of a program's stream: its lines joined by CR LF, no break after the last.
std::string AsPaneText(const QByteArray& stream) {
    std::string text = stream.toStdString();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::string joined;
    for (const char c : text)
        joined += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return joined;
}

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TFormMain> form;
    std::unique_ptr<ScratchFolder> folder;
    RecordingMessageBoxPresenter boxes;
    std::unique_ptr<ScopedMessageBoxPresenter> presenting;

    Answered<TOpenTextFileDialog>* openDialog = nullptr;
    Answered<TSaveTextFileDialog>* saveDialog = nullptr;

    void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QString Panel(int index) { return form->StatusBar1->PanelText(index); }

private slots:
    // Qt's file dialog keeps its history in the user's settings; keep the tests out of them.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        form = std::make_unique<TFormMain>();
        folder = std::make_unique<ScratchFolder>("window commands");
        form->RedcodeCompiler = std::make_unique<TRedcodeCompiler>(folder->WithSeparator());
        auto open = std::make_unique<Answered<TOpenTextFileDialog>>(form.get());
        auto save = std::make_unique<Answered<TSaveTextFileDialog>>(form.get());
        openDialog = open.get();
        saveDialog = save.get();
        form->OpenTextFileDialog1 = std::move(open);
        form->SaveTextFileDialog1 = std::move(save);
        boxes.Shown.clear();
        presenting = std::make_unique<ScopedMessageBoxPresenter>(boxes);
    }
    void cleanup() {
        presenting.reset();
        form.reset();
        folder.reset();
    }

    void compileReplacesBothResultPanes() {
        ScratchFolder programs("fake pmarsw95");
        PathOf path(programs.Path().string());
        WriteScript(programs.File("pmarsw95"), "cat \"$1\" > \"$3\"; printf 'warning\\n' >&2");
        form->SynEditMain->setText("start DAT 0\r\n\r\n");
        form->SynEditAssembly->setText("typed by the user");
        form->SynEditAssembly->Core().typeChar('x');

        Click(form->ButtonCompile);
        QCOMPARE(ReadBytes(form->RedcodeCompiler->InputFileName), std::string("start DAT 0\r\n"));
        QCOMPARE(form->SynEditAssembly->text(), std::string("start DAT 0"));
        QCOMPARE(form->SynEditMessage->text(), std::string("warning"));
        QVERIFY(!form->SynEditAssembly->Core().canUndo());
        QVERIFY(boxes.Shown.empty());
    }

    void theOutputPaneShowsLinesWhateverTheirBreaksUpToANul() {
        ScratchFolder programs("fake pmarsw95");
        PathOf path(programs.Path().string());
        WriteScript(programs.File("pmarsw95"), "printf 'one\\ntwo\\n\\0three' > \"$3\"");
        Click(form->ButtonCompile);
        QCOMPARE(ReadBytes(form->RedcodeCompiler->InputFileName), std::string());
        QCOMPARE(form->SynEditAssembly->Core().lineCount(), 2);
        QCOMPARE(form->SynEditAssembly->text(), std::string("one\r\ntwo"));
        QCOMPARE(form->SynEditMessage->Core().lineCount(), 0);
    }

    // Loaded through the Load command and compiled with Debian's pmars behind the adapter.
    void aLoadedWarriorCompilesToWhatPmarsPrints_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("validate") << QStringLiteral("/usr/share/doc/pmars/examples/validate.red");
        QTest::newRow("broken") << QString();
    }
    void aLoadedWarriorCompilesToWhatPmarsPrints() {
        QFETCH(QString, source);
        if (source.isEmpty()) {
            source = QString::fromStdString(folder->File("broken.red"));
            WriteBytes(source.toStdString(), ";redcode-94\nstart  mvo 0, 1\n       jmp nowhere\n");
        }
        PathOf path(REDCODE_TOOLS_FOLDER);
        openDialog->answers = {source.toStdString()};
        Click(form->ButtonLoad);
        Click(form->ButtonCompile);

        QProcess pmars;
        pmars.start(QStringLiteral("/usr/games/pmars"),
                    {QStringLiteral("-r"), QStringLiteral("0"),
                     QString::fromStdString(form->RedcodeCompiler->InputFileName)});
        QVERIFY(pmars.waitForFinished());
        QCOMPARE(form->SynEditAssembly->text(), AsPaneText(pmars.readAllStandardOutput()));
        QCOMPARE(form->SynEditMessage->text(), AsPaneText(pmars.readAllStandardError()));
        QVERIFY(!form->SynEditAssembly->text().empty() || !form->SynEditMessage->text().empty());
    }

    void aFileErrorLeavesBothResultPanesAndShowsTheErrorBox() {
        const std::string locked = UnwritableFolder(*folder);
        if (locked.empty())
            QSKIP("no folder here refuses new files");
        form->RedcodeCompiler = std::make_unique<TRedcodeCompiler>(locked);
        form->SynEditAssembly->setText("old listing");
        form->SynEditMessage->setText("old errors");

        Click(form->ButtonCompile);
        QCOMPARE(boxes.Shown.size(), std::size_t(1));
        QCOMPARE(boxes.Shown[0].Icon, QMessageBox::Critical);
        QVERIFY2(boxes.Shown[0].Text.startsWith(
                     QStringLiteral("Cannot create file \"%1InputText.red\". ")
                         .arg(QString::fromStdString(locked))),
                 qPrintable(boxes.Shown[0].Text));
        QVERIFY(boxes.Shown[0].Text.endsWith(QLatin1Char('.')));
        QCOMPARE(form->SynEditAssembly->text(), std::string("old listing"));
        QCOMPARE(form->SynEditMessage->text(), std::string("old errors"));
    }

    void theReadoutShowsLineCharacterAndOffset() {
        form->show();
        QTRY_COMPARE(Panel(0), QStringLiteral("Y: 1"));
        QCOMPARE(Panel(1), QStringLiteral("X: 1"));
        QCOMPARE(Panel(2), QStringLiteral("Offset: 1"));

        form->SynEditMain->loadBytes("abc\nde\n\n\tx");
        form->SynEditMain->Core().setCaret({4, 2});
        form->UpdateStatusBar();
        QCOMPARE(Panel(0), QStringLiteral("Y: 4"));
        QCOMPARE(Panel(1), QStringLiteral("X: 2"));
        QCOMPARE(Panel(2), QStringLiteral("Offset: 13"));
        QCOMPARE(Panel(3), QString());
    }

    void loadThenSaveGivesBackTheSameBytesAndRemembersTheName() {
        const std::string source = folder->File("a warrior.red");
        const std::string copy = folder->File("copy");
        WriteBytes(source, std::string("a\nb\tc \0d\n", 10));

        openDialog->answers = {source};
        Click(form->ButtonLoad);
        QCOMPARE(form->SynEditMain->Core().lineCount(), 3);

        saveDialog->answers = {copy};
        Click(form->ButtonSave);
        QVERIFY(boxes.Shown.empty());
        QCOMPARE(ReadBytes(copy), std::string("a\nb\tc \0d\n", 10));
        QCOMPARE(form->OpenTextFileDialog1->FileName, QString::fromStdString(copy));
    }

    void aFileThatCannotBeOpenedLeavesTheEditorButKeepsItsName() {
        form->SynEditMain->setText("kept");
        const std::string missing = folder->File("missing.red");
        openDialog->answers = {missing};
        Click(form->ButtonLoad);
        QCOMPARE(boxes.Shown.size(), std::size_t(1));
        QVERIFY(boxes.Shown[0].Text.startsWith(
            QStringLiteral("Cannot open file \"%1\". ").arg(QString::fromStdString(missing))));
        QCOMPARE(form->SynEditMain->text(), std::string("kept"));
        QCOMPARE(form->OpenTextFileDialog1->FileName, QString::fromStdString(missing));
    }

    void aFailedOrCancelledSaveKeepsTheRememberedName() {
        const std::string locked = UnwritableFolder(*folder);
        if (locked.empty())
            QSKIP("no folder here refuses new files");
        form->OpenTextFileDialog1->FileName = QString::fromStdString(folder->File("earlier.red"));
        form->SynEditMain->setText("text");

        saveDialog->answers = {locked + "new.red", ""};
        Click(form->ButtonSave);
        QCOMPARE(boxes.Shown.size(), std::size_t(1));
        QVERIFY(boxes.Shown[0].Text.startsWith(QStringLiteral("Cannot create file")));

        Click(form->ButtonSave);
        QCOMPARE(form->OpenTextFileDialog1->FileName,
                 QString::fromStdString(folder->File("earlier.red")));
    }
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
