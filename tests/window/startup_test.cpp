// Tests of the program started where no display can be opened: one line and an error status.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// Starts the built editor as a child process once per data row, with the display settings replaced
// by the row's, and checks how it ends and what it writes. Qt Test pairs the two slots by the
// _data suffix.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void WithoutADisplayItSaysSoInOneLine_data();
    void WithoutADisplayItSaysSoInOneLine();
};

void StartupTest::WithoutADisplayItSaysSoInOneLine_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no display at all") << ""
                                       << ""
                                       << "DISPLAY";
    QTest::newRow("X11 asked for, no DISPLAY") << ""
                                               << "xcb"
                                               << "DISPLAY is not set";
    // Found only when Qt tries to connect: its own report is cut down to its first message.
    QTest::newRow("no server behind DISPLAY") << ":4711"
                                              << ""
                                              << ":4711";
}

void StartupTest::WithoutADisplayItSaysSoInOneLine() {
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, reason);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Drops what the session running the tests has set, or the child could find a real display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    // An empty column leaves the variable unset, not set to an empty string.
    if (!display.isEmpty()) {
        environment.insert("DISPLAY", display);
    }
    if (!platform.isEmpty()) {
        environment.insert("QT_QPA_PLATFORM", platform);
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(REDCODE_EDITOR_PROGRAM), {});
    // An editor that did open its window would keep running and fail here after 30 seconds.
    QVERIFY(program.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    // The one line break must come last: "a\nb\n" has two and fails, as does "a".
    QVERIFY2(error.endsWith('\n') && error.count('\n') == 1, qPrintable(error));
    QVERIFY2(error.startsWith("TarnwicksRedcodeEditor: cannot open a display"), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// Creates no GUI application, so the test itself runs without a display.
QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
