// Load and Save through the window and its real dialogs with names in every script: the file
// picked in the list is the file read, and the file offered back is the file written.
#include "platform/widgets/text_file_dialog.h"
#include "tests/support/message_box_answerer.h"
#include "tests/support/recording_message_box_presenter.h"
#include "tests/support/self_answering_dialog.h"
#include "tests/support/test_folders.h"
#include "window/UnitMain.h"
#include "window/tbutton.h"

#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace testing_support;

class FileNamesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's file dialog keeps its history in the user's settings; keep the tests out of them.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadAndSaveReachTheFileOfThatName_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Polish, beside its look-alike")
            << QStringLiteral(u"\u0141\u00f3d\u017a.red");
        QTest::newRow("Cyrillic") << QStringLiteral(u"\u041c\u043e\u0441\u043a\u0432\u0430.red");
        QTest::newRow("Greek") << QStringLiteral(u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1.red");
        QTest::newRow("CJK") << QStringLiteral(u"\u4e2d\u6587 \u6230\u58eb.red");
        QTest::newRow("emoji") << QString::fromUtf8("\xf0\x9f\x90\x89 dragon.red");
    }
    void loadAndSaveReachTheFileOfThatName() {
        QFETCH(QString, name);
        ScratchFolder folder("window file names");
        const std::string path = folder.File(name.toStdString());
        // What a lossy conversion of the name would reach instead.
        const std::string lookAlike = folder.File("L\u00f3dz.red");
        WriteBytes(path, "own text");
        WriteBytes(lookAlike, "look-alike's text");

        RecordingMessageBoxPresenter boxes;
        ScopedMessageBoxPresenter presenting(boxes);
        TFormMain form;
        form.OpenTextFileDialog1 = std::make_unique<SelfAnsweringDialog<TOpenTextFileDialog>>(
            &form, [&](QFileDialog& dialog) {
                if (QAbstractItemView* list = ClickListed(dialog, name))
                    QTest::keyClick(list, Qt::Key_Return);
            });
        form.OpenTextFileDialog1->FileName = QString::fromStdString(folder.File("none.red"));
        QTest::mouseClick(form.ButtonLoad, Qt::LeftButton);
        QCOMPARE(form.SynEditMain->text(), std::string("own text"));

        QString offered;
        form.SaveTextFileDialog1 = std::make_unique<SelfAnsweringDialog<TSaveTextFileDialog>>(
            &form, [&](QFileDialog& dialog) {
                offered = NameField(dialog)->text();
                NameField(dialog)->setFocus();
                QTest::keyClick(NameField(dialog), Qt::Key_Return);
            });
        form.SynEditMain->setText("new text");
        MessageBoxAnswerer replaceIt(QMessageBox::Yes);
        QTest::mouseClick(form.ButtonSave, Qt::LeftButton);
        QCOMPARE(offered, name);
        QCOMPARE(replaceIt.seen.size(), 1);
        QVERIFY(boxes.shown.empty());
        QCOMPARE(ReadBytes(path), std::string("new text"));
        QCOMPARE(ReadBytes(lookAlike), std::string("look-alike's text"));
        QCOMPARE(std::distance(std::filesystem::directory_iterator(folder.Path()),
                               std::filesystem::directory_iterator()),
                 2);
    }
};

QTEST_MAIN(FileNamesTest)
#include "file_names_test.moc"
