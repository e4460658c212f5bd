// Load and Save through the window and its real dialogs with names in every script: the file
// picked in the list is the file read, and the file offered back is the file written.
#include "controls/tbutton.h"
#include "controls/text_file_dialog.h"
#include "qt_test_support/message_box_answerer.h"
#include "qt_test_support/recording_message_box_presenter.h"
#include "qt_test_support/self_answering_dialog.h"
#include "test_support/test_folders.h"
#include "window/UnitMain.h"

#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <memory>

using redcode::controls::ScopedMessageBoxPresenter;

using namespace redcode::test_support;

class FileNamesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's file dialog keeps its history in the user's settings; keep the tests out of them.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadAndSaveReachTheFileOfThatName_data() {
        // Beside each name lies what a lossy conversion of it would reach instead.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("lookAlikeName");
        const QByteArray polish = QStringLiteral(u"L\u00f3dz.red").toUtf8();
        QTest::newRow("Polish") << QStringLiteral(u"\u0141\u00f3d\u017a.red") << polish;
        QTest::newRow("Cyrillic") << QStringLiteral(u"\u041c\u043e\u0441\u043a\u0432\u0430.red")
                                  << polish;
        QTest::newRow("Greek") << QStringLiteral(u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1.red")
                               << polish;
        QTest::newRow("CJK") << QStringLiteral(u"\u4e2d\u6587 \u6230\u58eb.red") << polish;
        QTest::newRow("emoji") << QString::fromUtf8("\xf0\x9f\x90\x89 dragon.red") << polish;
        // A name in Latin-1 bytes, which the dialog cannot list, must not disturb its neighbour.
        QTest::newRow("French, beside its Latin-1 spelling")
            << QStringLiteral(u"caf\u00e9.red") << QByteArray("caf\xe9.red");
    }
    void loadAndSaveReachTheFileOfThatName() {
        QFETCH(QString, name);
        QFETCH(QByteArray, lookAlikeName);
        ScratchFolder folder("window file names");
        const std::string path = folder.File(name.toStdString());
        const std::string lookAlike = folder.File(lookAlikeName.toStdString());
        WriteBytes(path, "own text");
        WriteBytes(lookAlike, "look-alike's text");

        RecordingMessageBoxPresenter boxes;
        ScopedMessageBoxPresenter presenting(boxes);
        TFormMain form;
        form.OpenTextFileDialog1 = std::make_unique<SelfAnsweringDialog<TOpenTextFileDialog>>(
            &form, [&](QFileDialog& dialog) {
                if (QAbstractItemView* list = ClickListed(dialog, name)) {
                    QTest::keyClick(list, Qt::Key_Return);
                }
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
