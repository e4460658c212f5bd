// Tests of the message boxes and of the guard that turns a handler's error into the error box.
#include "controls/error_guard.h"
#include "controls/message_boxes.h"
#include "qt_test_support/message_box_answerer.h"
#include "qt_test_support/recording_message_box_presenter.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

using redcode::controls::ErrorBoxText;
using redcode::controls::RunGuarded;
using redcode::controls::ScopedMessageBoxPresenter;
using redcode::controls::ShowErrorBox;
using redcode::controls::ShowMessageBox;

using redcode::test_support::MessageBoxAnswerer;
using redcode::test_support::RecordingMessageBoxPresenter;

namespace {

const QString kTitle = "Tarnwick's Redcode Editor & External Compiler (PMARSW95.EXE)";

// A box as it looked on the screen: its picture, the area of its text (right of the icon, above
// the button), the font of its text, and the text it copies and reports.
struct ShownBox {
    QImage image;
    QString text;
    QRect textArea;
    QFont font;
};

// Runs `show`, which brings up a modal message box, and takes the box's picture before pressing
// its OK button.
ShownBox Shown(const std::function<void()>& show) {
    ShownBox shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        QApplication::processEvents();
        shown.image = box->grab().toImage();
        shown.text = box->text();
        int textLeft = 0;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) {
                textLeft = label->geometry().right() + 1;
            }
            if (label->text() == box->text()) {
                shown.font = label->font();
            }
        }
        const int buttonsTop = box->findChild<QDialogButtonBox*>()->geometry().top();
        shown.textArea = QRect(textLeft, 0, box->width() - textLeft, buttonsTop);
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    show();
    return shown;
}

// How many pixels of an area stand out clearly from the window's background: the text's ink.
int InkIn(const QImage& image, const QRect& area) {
    const int background = qGray(QApplication::palette().color(QPalette::Window).rgb());
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::abs(qGray(image.pixel(x, y)) - background) > 100) {
                ++ink;
            }
        }
    }
    return ink;
}

// The ink of the text written out on one line, never cut.
int InkOfOneLine(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 10, QImage::Format_RGB32);
    image.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    painter.drawText(QPoint(10, 5 + metrics.ascent()), text);
    painter.end();
    return InkIn(image, image.rect());
}

// A path of about 400 characters, without a blank.
QString LongPath() {
    QString path = "C:\\Users\\Ann\\Documents";
    while (path.size() < 400) {
        path += "\\CoreWarWarriorsFromTheTournament";
    }
    return path + "\\imp.red";
}

} // namespace

class MessageBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void ErrorBoxEndsTheMessageWithAFullStop_data();
    void ErrorBoxEndsTheMessageWithAFullStop();
    void SimpleBoxShowsTheTextAsGiven();
    void RealBoxesShowCaptionIconOneOkAndPlainText_data();
    void RealBoxesShowCaptionIconOneOkAndPlainText();
    void ErrorBoxShowsAllOfALongPath_data();
    void ErrorBoxShowsAllOfALongPath();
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
    const redcode::test_support::SeenBox& seen = answerer.seen[0];
    QCOMPARE(seen.caption, kTitle);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

// Qt's own box cuts a word wider than its widest line off at its edge; the error box breaks such
// a word where the line ends, and otherwise looks as Qt's box does.
void MessageBoxesTest::ErrorBoxShowsAllOfALongPath_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asQtShowsIt");
    QTest::newRow("short") << "Cannot open clipboard" << true;
    QTest::newRow("long, in words")
        << QString("Cannot create file \"C:\\Users\\Ann\\Documents\\imp.red\". ").repeated(6)
        << true;
    QTest::newRow("a path of 400 characters")
        << "Cannot open file \"" + LongPath() + "\". The system cannot find the path specified"
        << false;
    QTest::newRow("the path alone") << LongPath() << false;
}

void MessageBoxesTest::ErrorBoxShowsAllOfALongPath() {
    QFETCH(QString, message);
    QFETCH(bool, asQtShowsIt);
    const ShownBox ours = Shown([&] { ShowErrorBox(nullptr, kTitle, message); });
    const ShownBox qts = Shown([&] {
        QMessageBox box(QMessageBox::Critical, kTitle, ErrorBoxText(message), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    QVERIFY(!ours.image.isNull());
    const int wholeText = InkOfOneLine(ErrorBoxText(message), ours.font);
    const int shown = InkIn(ours.image, ours.textArea);
    QVERIFY2(shown > 0.95 * wholeText,
             qPrintable(QString("ink of the text %1, in the box %2").arg(wholeText).arg(shown)));

    QCOMPARE(ours.text, ErrorBoxText(message));
    QCOMPARE(ours.image == qts.image, asQtShowsIt);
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
