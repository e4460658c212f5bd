// The Compile, Load and Save commands and the caret readout, through the real window and dialogs.
#include "controls/status_bar.h"
#include "controls/tbutton.h"
#include "controls/text_file_dialog.h"
#include "qt_test_support/message_box_answerer.h"
#include "qt_test_support/recording_message_box_presenter.h"
#include "qt_test_support/self_answering_dialog.h"
#include "test_support/test_system.h"
#include "window/UnitMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>

using redcode::controls::ScopedMessageBoxPresenter;

using namespace redcode::test_support;

namespace {

// A dialog that answers itself once it is up: it notes the file it opened on, then types the
// next of its answers into the name field and confirms, or cancels for an empty answer.
template <class Dialog> class Answered : public SelfAnsweringDialog<Dialog> {
public:
    explicit Answered(QWidget* parent)
        : SelfAnsweringDialog<Dialog>(parent, [this](QFileDialog& dialog) { Answer(dialog); }) {}
    std::vector<std::string> answers;
    // Per showing, the path that confirming at once would choose; empty for an empty name field.
    QStringList openedOn;

private:
    void Answer(QFileDialog& dialog) {
        QLineEdit* nameField = NameField(dialog);
        openedOn << (nameField->text().isEmpty()
                         ? QString()
                         : QDir(dialog.directory().absolutePath()).filePath(nameField->text()));
        if (answers.empty()) {
            return;
        }
        const std::string answer = answers.front();
        answers.erase(answers.begin());
        if (!answer.empty()) {
            nameField->setText(QString::fromStdString(answer));
            QMetaObject::invokeMethod(&dialog, "accept");
        }
    }
};

// What a pane shows of a program's stream: its lines joined by CR LF, no break after the last.
std::string AsPaneText(const QByteArray& stream) {
    std::string text = stream.toStdString();
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    std::string joined;
    for (const char c : text) {
        joined += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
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
        boxes.shown.clear();
        presenting = std::make_unique<ScopedMessageBoxPresenter>(boxes);
    }
    void cleanup() {
        presenting.reset();
        form.reset();
        folder.reset();
    }

    void compileReplacesBothResultPanes() {
        ScratchFolder programs("fake pmarsw95");
        ScopedSearchPath path(programs.Path().string());
        WriteScript(programs.File("pmarsw95"), "cat \"$1\" > \"$3\"; printf 'warning\\n' >&2");
        form->SynEditMain->setText("start DAT 0\r\n\r\n");
        form->SynEditAssembly->setText("typed by the user");
        form->SynEditAssembly->core().typeChar('x');

        Click(form->ButtonCompile);
        QCOMPARE(ReadBytes(form->RedcodeCompiler->InputFileName), std::string("start DAT 0\r\n"));
        QCOMPARE(form->SynEditAssembly->text(), std::string("start DAT 0"));
        QCOMPARE(form->SynEditMessage->text(), std::string("warning"));
        QVERIFY(!form->SynEditAssembly->core().canUndo());
        QVERIFY(boxes.shown.empty());
    }

    // Compile only reads the main pane: its text, caret, selection and both histories stay.
    void compileLeavesTheMainPaneAsItWas() {
        ScratchFolder programs("fake pmarsw95");
        ScopedSearchPath path(programs.Path().string());
        WriteScript(programs.File("pmarsw95"), "cat \"$1\" > \"$3\"; printf 'warning\\n' >&2");
        auto& main = form->SynEditMain->core();
        for (const char c : std::string("mov 0, 1")) {
            main.typeChar(c);
        }
        main.newLine();
        for (const char c : std::string("dat")) {
            main.typeChar(c);
        }
        main.undo();
        main.setSelection({1, 5}, {2, 1});
        const auto state = [&main] {
            return QStringLiteral("%1 | selection %2,%3 to %4,%5 | %6 undo, %7 redo")
                .arg(QString::fromStdString(main.wholeText()))
                .arg(main.anchor().line)
                .arg(main.anchor().ch)
                .arg(main.caret().line)
                .arg(main.caret().ch)
                .arg(main.undoCount())
                .arg(main.redoCount());
        };
        const QString before = state();

        Click(form->ButtonCompile);
        QCOMPARE(form->SynEditMessage->text(), std::string("warning"));
        QCOMPARE(state(), before);
        main.redo();
        QCOMPARE(main.wholeText(), std::string("mov 0, 1\r\ndat"));
    }

    void theOutputPaneShowsLinesWhateverTheirBreaksUpToANul() {
        ScratchFolder programs("fake pmarsw95");
        ScopedSearchPath path(programs.Path().string());
        WriteScript(programs.File("pmarsw95"), "printf 'one\\ntwo\\n\\0three' > \"$3\"");
        Click(form->ButtonCompile);
        QCOMPARE(ReadBytes(form->RedcodeCompiler->InputFileName), std::string());
        QCOMPARE(form->SynEditAssembly->core().lineCount(), 2);
        QCOMPARE(form->SynEditAssembly->text(), std::string("one\r\ntwo"));
        QCOMPARE(form->SynEditMessage->core().lineCount(), 0);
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
        ScopedSearchPath path(REDCODE_TOOLS_FOLDER);
        openDialog->answers = {source.toStdString()};
        Click(form->ButtonLoad);
        Click(form->ButtonCompile);

        // The adapter runs pmars in the input's folder on the bare name, which its messages quote.
        const std::filesystem::path input(form->RedcodeCompiler->InputFileName);
        QProcess pmars;
        pmars.setWorkingDirectory(QString::fromStdString(input.parent_path().string()));
        pmars.start(QStringLiteral("/usr/games/pmars"),
                    {QStringLiteral("-r"), QStringLiteral("0"),
                     QString::fromStdString(input.filename().string())});
        QVERIFY(pmars.waitForFinished());
        QCOMPARE(form->SynEditAssembly->text(), AsPaneText(pmars.readAllStandardOutput()));
        QCOMPARE(form->SynEditMessage->text(), AsPaneText(pmars.readAllStandardError()));
        QVERIFY(!form->SynEditAssembly->text().empty() || !form->SynEditMessage->text().empty());
    }

    // A full disk (here a size limit) cuts the source short: the box gives the system's reason,
    // no part of the source stays for a later compile, and no pane changes.
    void aWorkFileTheDiskCannotHoldShowsTheReasonAndChangesNoPane() {
        form->SynEditMain->setText(std::string(200, 'x'));
        form->SynEditAssembly->setText("old listing");
        form->SynEditMessage->setText("old errors");
        {
            ScopedFileSizeLimit full(100);
            Click(form->ButtonCompile);
        }
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.shown[0].text,
                 QStringLiteral("Cannot create file \"%1\". File too large.")
                     .arg(QString::fromStdString(form->RedcodeCompiler->InputFileName)));
        QVERIFY(!std::filesystem::exists(form->RedcodeCompiler->InputFileName));
        QCOMPARE(form->SynEditAssembly->text(), std::string("old listing"));
        QCOMPARE(form->SynEditMessage->text(), std::string("old errors"));
    }

    void aProgramFolderWithADoubleQuoteShowsTheFailureMessage() {
        const std::filesystem::path quoted = folder->Path() / "q\"x";
        std::filesystem::create_directory(quoted);
        form->RedcodeCompiler = std::make_unique<TRedcodeCompiler>(quoted.string() + "/");
        form->SynEditAssembly->setText("old listing");
        Click(form->ButtonCompile);
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QCOMPARE(boxes.shown[0].caption,
                 QStringLiteral("Tarnwick's Redcode Editor & External Compiler (PMARSW95.EXE)"));
        QCOMPARE(boxes.shown[0].icon, QMessageBox::NoIcon);
        QCOMPARE(boxes.shown[0].text,
                 QStringLiteral("Some kind of problem occured, you'll have to figure it out for "
                                "now...\r\nMaybe PMARSW95.EXE missing ?\r\nMaybe files in use "
                                "?\r\nGood luck with figuring it out ! ;) :)...\r\n"));
        QCOMPARE(form->SynEditAssembly->text(), std::string("old listing"));
        QVERIFY(std::filesystem::is_empty(quoted));
    }

    void aFileErrorLeavesBothResultPanesAndShowsTheErrorBox() {
        const std::string locked = UnwritableFolder(*folder);
        if (locked.empty()) {
            QSKIP("no folder here refuses new files");
        }
        form->RedcodeCompiler = std::make_unique<TRedcodeCompiler>(locked);
        form->SynEditAssembly->setText("old listing");
        form->SynEditMessage->setText("old errors");

        Click(form->ButtonCompile);
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
        QVERIFY2(boxes.shown[0].text.startsWith(
                     QStringLiteral("Cannot create file \"%1InputText.red\". ")
                         .arg(QString::fromStdString(locked))),
                 qPrintable(boxes.shown[0].text));
        QVERIFY(boxes.shown[0].text.endsWith(QLatin1Char('.')));
        QCOMPARE(form->SynEditAssembly->text(), std::string("old listing"));
        QCOMPARE(form->SynEditMessage->text(), std::string("old errors"));
    }

    void theReadoutFollowsClicksKeysAndLoads() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->SynEditMain->setText("abc\r\n\tx");
        QWidget* text = form->SynEditMain->viewport();

        // A click five columns beyond the end of "abc".
        const QPoint beyond = form->SynEditMain->pointOf({1, 9}) + QPoint(1, 2);
        QTest::mouseClick(text, Qt::LeftButton, {}, beyond);
        QTRY_COMPARE(Panel(1), QStringLiteral("X: 9"));
        QCOMPARE(Panel(2), QStringLiteral("Offset: 9"));

        // A key's own step shows at its release: the press refreshes before the caret moves.
        form->SynEditMain->setFocus();
        form->SynEditMain->core().setCaret({2, 1});
        QTest::keyPress(form->SynEditMain, Qt::Key_Right);
        QCOMPARE(Panel(1), QStringLiteral("X: 1"));
        QTest::keyRelease(form->SynEditMain, Qt::Key_Right);
        QTRY_COMPARE(Panel(1), QStringLiteral("X: 2"));
        QCOMPARE(Panel(0), QStringLiteral("Y: 2"));
        QCOMPARE(Panel(2), QStringLiteral("Offset: 7")); // the tab counts one

        const std::string source = folder->File("load.red");
        WriteBytes(source, "new\ntext");
        openDialog->answers = {source};
        Click(form->ButtonLoad);
        QTRY_COMPARE(Panel(0), QStringLiteral("Y: 1"));
        QCOMPARE(Panel(1), QStringLiteral("X: 1"));
    }

    void theReadoutShowsLineCharacterAndOffset() {
        form->show();
        QTRY_COMPARE(Panel(0), QStringLiteral("Y: 1"));
        QCOMPARE(Panel(1), QStringLiteral("X: 1"));
        QCOMPARE(Panel(2), QStringLiteral("Offset: 1"));

        form->SynEditMain->loadBytes("abc\nde\n\n\tx");
        form->SynEditMain->core().setCaret({4, 2});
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
        QCOMPARE(form->SynEditMain->core().lineCount(), 3);

        saveDialog->answers = {copy};
        Click(form->ButtonSave);
        QVERIFY(boxes.shown.empty());
        QCOMPARE(ReadBytes(copy), std::string("a\nb\tc \0d\n", 10));
        QCOMPARE(form->OpenTextFileDialog1->FileName, QString::fromStdString(copy));
    }

    // A name with quotes and blanks in it, picked in the Load dialog's list: Save offers it
    // back, asks before replacing it, and writes that file, not the one named by the text
    // after its last quote.
    void saveAfterLoadWritesTheLoadedFileWhateverItsName() {
        const std::string name = "my wa'r\"ior \u00e9.red";
        const std::string tail = "ior \u00e9.red";
        WriteBytes(folder->File(name), "old text");
        form->OpenTextFileDialog1 = std::make_unique<SelfAnsweringDialog<TOpenTextFileDialog>>(
            form.get(), [&](QFileDialog& dialog) {
                if (QAbstractItemView* list = ClickListed(dialog, QString::fromStdString(name))) {
                    QTest::keyClick(list, Qt::Key_Return);
                }
            });
        form->OpenTextFileDialog1->FileName = QString::fromStdString(folder->File("none.red"));
        Click(form->ButtonLoad);
        QCOMPARE(form->SynEditMain->text(), std::string("old text"));

        QString offered;
        form->SaveTextFileDialog1 = std::make_unique<SelfAnsweringDialog<TSaveTextFileDialog>>(
            form.get(), [&](QFileDialog& dialog) {
                offered = NameField(dialog)->text();
                NameField(dialog)->setFocus();
                QTest::keyClick(NameField(dialog), Qt::Key_Return);
            });
        form->SynEditMain->setText("new text");
        MessageBoxAnswerer replaceIt(QMessageBox::Yes);
        Click(form->ButtonSave);
        QCOMPARE(offered, QString::fromStdString(name));
        QCOMPARE(replaceIt.seen.size(), 1);
        QCOMPARE(ReadBytes(folder->File(name)), std::string("new text"));
        QVERIFY(!std::filesystem::exists(folder->File(tail)));
        QVERIFY(boxes.shown.empty());
    }

    // Each file loaded and saved again unchanged; mixed breaks come back as CR LF.
    void loadAndSaveKeepTheBytes_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<int>("lines");
        const auto row = [](const char* name, QByteArray file, QByteArray saved, int lines) {
            QTest::newRow(name) << file << saved << lines;
        };
        row("empty", "", "", 0);
        row("CR LF with a final break", "a\r\nb\r\n", "a\r\nb\r\n", 3);
        row("LF without a final break", "a\nb", "a\nb", 2);
        row("CR", "a\rb\r", "a\rb\r", 3);
        row("mixed", "a\r\nb\nc", "a\r\nb\r\nc", 3);
        row("LF then CR", "a\n\rb", "a\r\n\r\nb", 3);
        row("only CR LF", "\r\n", "\r\n", 2);
        row("tabs, trailing blanks, NUL", QByteArray("\tx  \0y\r\nz", 10),
            QByteArray("\tx  \0y\r\nz", 10), 2);
    }
    void loadAndSaveKeepTheBytes() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QFETCH(int, lines);
        const std::string source = folder->File("source.red");
        WriteBytes(source, file.toStdString());
        openDialog->answers = {source};
        Click(form->ButtonLoad);
        QCOMPARE(form->SynEditMain->core().lineCount(), lines);
        QVERIFY(!form->SynEditMain->core().canUndo());

        saveDialog->answers = {folder->File("saved.red")};
        Click(form->ButtonSave);
        QCOMPARE(ReadBytes(folder->File("saved.red")), saved.toStdString());
    }

    void linesTypedAfterAnLfLoadAreSavedWithLf() {
        const std::string source = folder->File("lf.red");
        WriteBytes(source, "a");
        form->SynEditMain->setText("typed\r\nlines");
        saveDialog->answers = {folder->File("typed.red")};
        Click(form->ButtonSave);
        QCOMPARE(ReadBytes(folder->File("typed.red")), std::string("typed\r\nlines"));

        WriteBytes(source, "a\nb");
        openDialog->answers = {source};
        Click(form->ButtonLoad);
        form->SynEditMain->core().moveToTextEnd();
        form->SynEditMain->core().newLine();
        form->SynEditMain->core().typeChar('c');
        saveDialog->answers = {folder->File("after lf.red")};
        Click(form->ButtonSave);
        QCOMPARE(ReadBytes(folder->File("after lf.red")), std::string("a\nb\nc"));
    }

    void aDiskThatFillsDuringASaveLeavesTheOldFileWhole() {
        const std::string target = folder->File("warrior.red");
        WriteBytes(target, "old content");
        form->SynEditMain->setText(std::string(100000, 'x'));
        saveDialog->answers = {target};
        {
            ScopedFileSizeLimit full(1000);
            MessageBoxAnswerer replaceIt(QMessageBox::Yes);
            Click(form->ButtonSave);
        }
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QCOMPARE(boxes.shown[0].text, QStringLiteral("Stream write error."));
        QCOMPARE(ReadBytes(target), std::string("old content"));
        QVERIFY(form->OpenTextFileDialog1->FileName != QString::fromStdString(target));
    }

    void aCancelledOrFailedLoadLeavesTheEditorAndAFailedOneKeepsItsName() {
        form->SynEditMain->setText("kept");
        form->OpenTextFileDialog1->FileName = QStringLiteral("/earlier.red");
        openDialog->answers = {""};
        Click(form->ButtonLoad);
        QCOMPARE(form->OpenTextFileDialog1->FileName, QStringLiteral("/earlier.red"));
        QVERIFY(boxes.shown.empty());

        const std::string missing = folder->File("missing.red");
        openDialog->answers = {missing};
        Click(form->ButtonLoad);
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QVERIFY(boxes.shown[0].text.startsWith(
            QStringLiteral("Cannot open file \"%1\". ").arg(QString::fromStdString(missing))));
        QCOMPARE(form->SynEditMain->text(), std::string("kept"));
        QCOMPARE(form->OpenTextFileDialog1->FileName, QString::fromStdString(missing));
    }

    void aFailedOrCancelledSaveKeepsTheRememberedName() {
        const std::string locked = UnwritableFolder(*folder);
        if (locked.empty()) {
            QSKIP("no folder here refuses new files");
        }
        form->OpenTextFileDialog1->FileName = QString::fromStdString(folder->File("earlier.red"));
        form->SynEditMain->setText("text");

        saveDialog->answers = {locked + "new.red", ""};
        Click(form->ButtonSave);
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QVERIFY(boxes.shown[0].text.startsWith(QStringLiteral("Cannot create file")));

        Click(form->ButtonSave);
        QCOMPARE(form->OpenTextFileDialog1->FileName,
                 QString::fromStdString(folder->File("earlier.red")));
    }

    // Steps, each a Load or a Save answered with a file of the scratch folder: "load missing.red"
    // fails, "save to a locked folder" fails to create its file, "cancel save" cancels. Each Save
    // notes the file its dialog opened on.
    void theSaveDialogOpensOnTheRememberedName_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("nothing remembered yet") << QStringList{"cancel save"} << QStringList{""};
        QTest::newRow("after a load")
            << QStringList{"save b.red", "load a.red", "cancel save"} << QStringList{"", "a.red"};
        QTest::newRow("after a failed load")
            << QStringList{"load a.red", "load missing.red", "cancel save"}
            << QStringList{"missing.red"};
        QTest::newRow("after a save") << QStringList{"load a.red", "save b.red", "cancel save"}
                                      << QStringList{"a.red", "b.red"};
        QTest::newRow("after a cancelled save")
            << QStringList{"save b.red", "load a.red", "cancel save", "cancel save"}
            << QStringList{"", "a.red", "a.red"};
        QTest::newRow("after a failed save")
            << QStringList{"load a.red", "save to a locked folder", "cancel save"}
            << QStringList{"a.red", "a.red"};
    }
    void theSaveDialogOpensOnTheRememberedName() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, opened);
        WriteBytes(folder->File("a.red"), "a");
        const std::string locked = UnwritableFolder(*folder);
        QVERIFY(!locked.empty());
        for (const QString& step : steps) {
            const std::string name = step.section(' ', 1).toStdString();
            if (step.startsWith("load")) {
                openDialog->answers = {folder->File(name)};
                Click(form->ButtonLoad);
            } else {
                saveDialog->answers = {step == "cancel save"               ? std::string()
                                       : step == "save to a locked folder" ? locked + "new.red"
                                                                           : folder->File(name)};
                Click(form->ButtonSave);
            }
        }
        QStringList expected;
        for (const QString& name : opened) {
            expected << (name.isEmpty() ? name
                                        : QString::fromStdString(folder->File(name.toStdString())));
        }
        QCOMPARE(saveDialog->openedOn, expected);
    }
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
