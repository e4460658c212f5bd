// What stays on a real X server's screen after a file dialog closed over a pane, at the scale
// factor the test is run with (QT_SCALE_FACTOR, set per CTest test): the pane, drawn whole.
#include "platform/widgets/text_file_dialog.h"
#include "tests/support/self_answering_dialog.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QtMath>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// An Xvfb of the test's own, on the display number it picks itself, under openbox, whose frame
// edge is what a closed dialog left behind; both end with the test, also when it is killed.
class OwnXServer {
public:
    OwnXServer() {
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return;
        server_ = fork();
        if (server_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(numberPipe[0]);
            const std::string fd = std::to_string(numberPipe[1]);
            std::freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(numberPipe[1]);
        // The server writes its display number and a line break once it is ready.
        std::string number;
        char digit = 0;
        while (server_ > 0 && read(numberPipe[0], &digit, 1) == 1 && digit != '\n')
            number += digit;
        close(numberPipe[0]);
        if (!number.empty())
            display = ":" + number;
        if (display.empty())
            return;
        manager_ = fork();
        if (manager_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setenv("DISPLAY", display.c_str(), 1);
            std::freopen("/dev/null", "w", stderr);
            execlp("openbox", "openbox", static_cast<char*>(nullptr));
            _exit(127);
        }
        usleep(500000);
    }
    ~OwnXServer() {
        if (manager_ > 0) {
            kill(manager_, SIGTERM);
            waitpid(manager_, nullptr, 0);
        }
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    std::string display; // empty when the server did not start

private:
    pid_t server_ = -1;
    pid_t manager_ = -1;
};

} // namespace

class DialogRepaintX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void ThePaneIsWholeOnScreenAfterADialogClosedOverIt();
};

// A window filling the screen with a white pane and a grey one beside it, as the main window's
// panes sit side by side; a Load dialog opens over the white pane and is cancelled. Every device
// pixel of the pane on the screen, a pixel in from its edges, is white again: none keeps the
// dialog's colour.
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

    QRect dialogOnScreen;
    testing_support::SelfAnsweringDialog<TOpenTextFileDialog> dialog(
        &window, [&](QFileDialog& shown) {
            QTest::qWait(300);
            dialogOnScreen = shown.frameGeometry();
            shown.reject();
        });
    QVERIFY(!dialog.Execute());
    QVERIFY(!dialog.leftOpen);
    const QRect paneOnScreen(pane->mapToGlobal(QPoint(0, 0)), pane->size());
    QVERIFY(paneOnScreen.contains(dialogOnScreen.bottomLeft()));
    QTest::qWait(500);

    const qreal scale = window.devicePixelRatio();
    const QImage shot = screen->grabWindow(0).toImage();
    const QRect inside(
        QPoint(qCeil(paneOnScreen.left() * scale) + 1, qCeil(paneOnScreen.top() * scale) + 1),
        QPoint(qFloor((paneOnScreen.right() + 1) * scale) - 2,
               qFloor((paneOnScreen.bottom() + 1) * scale) - 2));
    QStringList stale;
    for (int y = inside.top(); y <= inside.bottom() && stale.size() < 5; ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (shot.pixelColor(x, y) != QColor(Qt::white)) {
                stale << QStringLiteral("(%1, %2) %3")
                             .arg(x)
                             .arg(y)
                             .arg(shot.pixelColor(x, y).name());
                break;
            }
        }
    }
    QCOMPARE(stale.join(u' '), QString());
}

int main(int argc, char** argv) {
    OwnXServer server;
    if (server.display.empty()) {
        std::fputs("Xvfb did not start\n", stderr);
        return 1;
    }
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    DialogRepaintX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialog_repaint_x11_test.moc"
