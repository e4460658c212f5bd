// Tests of the message boxes and of the guard that turns a handler's error into the error box.
#include "platform/widgets/error_guard.h"
#include "platform/widgets/message_boxes.h"
#include "tests/support/message_box_answerer.h"
#include "tests/support/recording_message_box_presenter.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

using testing_support::MessageBoxAnswerer;
using testing_support::RecordingMessageBoxPresenter;

namespace {

const QString kTitle = "Tarnwick's Redcode Editor & External Compiler (PMARSW95.EXE)";

} // namespace

class MessageBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void ErrorBoxEndsTheMessageWithAFullStop_data();
    void ErrorBoxEndsTheMessageWithAFullStop();
    void SimpleBoxShowsTheTextAsGiven();
    void RealBoxesShowCaptionIconOneOkAndPlainText_data();
    void RealBoxesShowCaptionIconOneOkAndPlainText();
    void GuardShowsAnEscapingErrorInTheErrorBox();
    void GuardShowsAnErrorOfAnyTypeAndTheWindowCarriesOn();
};

// "." is 46: a last character above it gets a full stop, one at or below it does not.
void MessageBoxesTest::ErrorBoxEndsTheMessageWithAFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "abc"
                            << "abc.";
    QTest::newRow("full stop") << "abc."
                               << "abc.";
    QTest::newRow("'!' is 33") << "x!"
                               << "x!";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("'/' is 47") << "a/"
                               << "a/.";
    QTest::newRow("'-' is 45") << "a-"
                               << "a-";
    QTest::newRow("beyond ASCII") << QString::fromUtf8("caf\u00e9")
                                  << QString::fromUtf8("caf\u00e9.");
    QTest::newRow("open error") << "Cannot open file \"/w/a.red\". Permission denied"
                                << "Cannot open file \"/w/a.red\". Permission denied.";
}

void MessageBoxesTest::ErrorBoxEndsTheMessageWithAFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    RecordingMessageBoxPresenter presenter;
    ScopedMessageBoxPresenter installed(presenter);
    ShowErrorBox(nullptr, kTitle, message);
    QCOMPARE(presenter.shown.size(), 1u);
    QCOMPARE(presenter.shown[0].caption, kTitle);
    QCOMPARE(presenter.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(presenter.shown[0].text, shown);
}

void MessageBoxesTest::SimpleBoxShowsTheTextAsGiven() {
    RecordingMessageBoxPresenter presenter;
    ScopedMessageBoxPresenter installed(presenter);
    ShowMessageBox(nullptr, kTitle, "Compile failed\r\nsee the error pane");
    QCOMPARE(presenter.shown.size(), 1u);
    QCOMPARE(presenter.shown[0].caption, kTitle);
    QCOMPARE(presenter.shown[0].icon, QMessageBox::NoIcon);
    QCOMPARE(presenter.shown[0].text, QString("Compile failed\r\nsee the error pane"));
}

// A file name may look like markup; the box shows it as it is.
void MessageBoxesTest::RealBoxesShowCaptionIconOneOkAndPlainText_data() {
    QTest::addColumn<bool>("errorBox");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::newRow("simple") << false << "<b>no</b>" << QMessageBox::NoIcon;
    QTest::newRow("error") << true << "<b>no</b>." << QMessageBox::Critical;
}

void MessageBoxesTest::RealBoxesShowCaptionIconOneOkAndPlainText() {
    QFETCH(bool, errorBox);
    QFETCH(QString, text);
    QFETCH(QMessageBox::Icon, icon);
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    if (errorBox) {
        ShowErrorBox(nullptr, kTitle, "<b>no</b>");
    } else {
        ShowMessageBox(nullptr, kTitle, "<b>no</b>");
    }
    QCOMPARE(answerer.seen.size(), 1);
    const testing_support::SeenBox& seen = answerer.seen[0];
    QCOMPARE(seen.caption, kTitle);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

void MessageBoxesTest::GuardShowsAnEscapingErrorInTheErrorBox() {
    RecordingMessageBoxPresenter presenter;
    ScopedMessageBoxPresenter installed(presenter);
    int steps = 0;
    const bool finished = RunGuarded(nullptr, kTitle, [&] {
        ++steps;
        throw std::runtime_error("Cannot create file \"/w/InputText.red\". Read-only file system");
    });
    QVERIFY(!finished);
    QCOMPARE(steps, 1);
    QCOMPARE(presenter.shown.size(), 1u);
    QCOMPARE(presenter.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(presenter.shown[0].text,
             QString("Cannot create file \"/w/InputText.red\". Read-only file system."));

    QVERIFY(RunGuarded(nullptr, kTitle, [&] { ++steps; }));
    QCOMPARE(steps, 2);
    QCOMPARE(presenter.shown.size(), 1u);
}

// Without the guard an exception from a slot would end the program inside Qt.
void MessageBoxesTest::GuardShowsAnErrorOfAnyTypeAndTheWindowCarriesOn() {
    RecordingMessageBoxPresenter presenter;
    ScopedMessageBoxPresenter installed(presenter);
    QPushButton button("Compile");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        RunGuarded(&button, kTitle, [&] {
            ++clicks;
            throw 42;
        });
    });
    button.click();
    button.click();
    QCOMPARE(clicks, 2);
    QCOMPARE(presenter.shown.size(), 2u);
    QCOMPARE(presenter.shown[1].caption, kTitle);
    QCOMPARE(presenter.shown[1].text, QString("Unknown error."));
}

QTEST_MAIN(MessageBoxesTest)
#include "message_boxes_test.moc"
