// What stays on a real X server's screen after a file dialog closed over a pane, at the scale
// factor the test is run with (QT_SCALE_FACTOR, set per CTest test): the pane, drawn whole.
#include "controls/text_file_dialog.h"
#include "qt_test_support/self_answering_dialog.h"

#include "qt_test_support/x_session.h"
#include "test_support/test_folders.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QtMath>

#include <cstdio>

namespace {

// Set in the copy of the test that runs on the X server the first copy started.
constexpr char kOnOwnServer[] = "REDCODE_ON_OWN_X_SERVER";

// The device pixels of `area` (in device-independent pixels) a pixel in from its edges.
QRect DevicePixelsInside(const QRect& area, qreal scale) {
    return {
        QPoint(qCeil(area.left() * scale) + 1, qCeil(area.top() * scale) + 1),
        QPoint(qFloor((area.right() + 1) * scale) - 2, qFloor((area.bottom() + 1) * scale) - 2)};
}

// The first pixel that is not white on the screen in each row of `inside` (device pixels) that
// has one, for at most `rowLimit` rows.
QStringList NotWhite(QScreen* screen, const QRect& inside, qsizetype rowLimit) {
    const QImage shot = screen->grabWindow(0).toImage();
    QStringList found;
    for (int y = inside.top(); y <= inside.bottom() && found.size() < rowLimit; ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (shot.pixelColor(x, y) != QColor(Qt::white)) {
                found << QStringLiteral("(%1, %2) %3")
                             .arg(x)
                             .arg(y)
                             .arg(shot.pixelColor(x, y).name());
                break;
            }
        }
    }
    return found;
}

} // namespace

class DialogRepaintX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void ThePaneIsWholeOnScreenAfterADialogClosedOverIt();
};

// A window filling the screen with a white pane and a grey one beside it, as the main window's
// panes sit side by side; a Load dialog opens over the white pane and is cancelled. Every device
// pixel of the pane on the screen, a pixel in from its edges, is white again (or becomes so
// within a generous while): none keeps the dialog's colour.
void DialogRepaintX11Test::ThePaneIsWholeOnScreenAfterADialogClosedOverIt() {
    QWidget window;
    QScreen* screen = QGuiApplication::primaryScreen();
    window.setGeometry(screen->geometry());
    auto* pane = new QWidget(&window);
    auto* beside = new QWidget(&window);
    const int paneWidth = window.width() * 3 / 4;
    pane->setGeometry(0, 41, paneWidth, window.height() - 41);
    beside->setGeometry(paneWidth + 7, 41, window.width() - paneWidth - 7, window.height() - 41);
    for (auto [widget, colour] : {std::pair{pane, Qt::white}, std::pair{beside, Qt::lightGray}}) {
        QPalette colours = widget->palette();
        colours.setColor(QPalette::Window, colour);
        widget->setPalette(colours);
        widget->setAutoFillBackground(true);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The dialog is cancelled once openbox has framed it and the frame is on the screen.
    const qreal scale = window.devicePixelRatio();
    QRect dialogOnScreen;
    bool framedOnScreen = false;
    redcode::test_support::SelfAnsweringDialog<TOpenTextFileDialog> dialog(
        &window, [&](QFileDialog& shown) {
            // Every row of the frame has something of the dialog's in it once it is drawn: a
            // while that a busy machine needs (CTest runs a test beside it that keeps a
            // processor busy for 10 seconds).
            framedOnScreen = QTest::qWaitFor(
                [&] {
                    const QRect frame = DevicePixelsInside(shown.frameGeometry(), scale);
                    return shown.frameGeometry().top() < shown.geometry().top() &&
                           NotWhite(screen, frame, frame.height()).size() == frame.height();
                },
                30000);
            dialogOnScreen = shown.frameGeometry();
            if (!framedOnScreen) {
                // What the screen showed, for a failure that a busy machine brings only now
                // and then.
                const QRect frame = DevicePixelsInside(shown.frameGeometry(), scale);
                const QString shot =
                    QDir::temp().filePath(QStringLiteral("dialog-repaint-%1.png").arg(scale));
                screen->grabWindow(0).save(shot);
                std::fprintf(stderr,
                             "frame %d,%d %dx%d, client top %d, %lld of %d rows drawn; screen "
                             "in %s\n",
                             shown.frameGeometry().x(), shown.frameGeometry().y(),
                             shown.frameGeometry().width(), shown.frameGeometry().height(),
                             shown.geometry().top(),
                             static_cast<long long>(NotWhite(screen, frame, frame.height()).size()),
                             frame.height(), qPrintable(shot));
            }
            shown.reject();
        });
    QVERIFY(!dialog.Execute());
    QVERIFY(!dialog.leftOpen);
    QVERIFY2(framedOnScreen, "openbox did not frame the dialog on the screen");
    const QRect paneOnScreen(pane->mapToGlobal(QPoint(0, 0)), pane->size());
    QVERIFY(paneOnScreen.contains(dialogOnScreen.bottomLeft()));

    // However slowly the pane is drawn again, none of the dialog stays on it.
    QStringList stale;
    (void)QTest::qWaitFor(
        [&] {
            stale = NotWhite(screen, DevicePixelsInside(paneOnScreen, scale), 5);
            return stale.isEmpty();
        },
        10000);
    QCOMPARE(stale.join(u' '), QString());
}

// The test starts its own X server with openbox on it, then runs again on that server.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kOnOwnServer)) {
        QApplication application(argc, argv);
        DialogRepaintX11Test test;
        return QTest::qExec(&test, argc, argv);
    }
    QCoreApplication application(argc, argv);
    const redcode::test_support::ScratchFolder openboxSettings("redcode dialog repaint");
    redcode::test_support::XSession session;
    QString failure = session.Start(QSize(1920, 1200));
    if (failure.isEmpty()) {
        failure = session.StartOpenbox(QString::fromStdString(openboxSettings.Path().string()));
    }
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    QProcessEnvironment environment = session.Environment();
    environment.insert(kOnOwnServer, "1");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess onServer;
    onServer.setProcessEnvironment(environment);
    onServer.setProcessChannelMode(QProcess::ForwardedChannels);
    redcode::test_support::StartOwned(onServer, QCoreApplication::applicationFilePath(),
                                      QCoreApplication::arguments().mid(1));
    if (!onServer.waitForFinished(-1) || onServer.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "the test on the X server did not end normally\n");
        return 1;
    }
    return onServer.exitCode();
}

#include "dialog_repaint_x11_test.moc"
