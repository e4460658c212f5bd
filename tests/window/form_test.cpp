// Tests of the main window as a whole: its settings, the status bar at start, errors that
// reach the error box, the compiler driver's life, and where and how it first shows.
#include "form_fixture.h"

#include "controls/panel.h"
#include "controls/status_bar.h"
#include "controls/tbutton.h"
#include "qt_test_support/recording_message_box_presenter.h"
#include "qt_test_support/scoped_clipboard_provider.h"
#include "window/application_title.h"
#include "window/desktop_placement.h"
#include "window/initial_show.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QScreen>

#include <stdexcept>

using redcode::window::ApplicationTitle;
using redcode::window::DesktopCenterPosition;
using redcode::window::InitialShow;
using redcode::window::InitialShowFor;
using redcode::window::ShowMainWindow;

using redcode::controls::MessageBoxContent;
using redcode::controls::ScopedMessageBoxPresenter;

using redcode::test_support::RecordingMessageBoxPresenter;
using redcode::test_support::ScopedClipboardProvider;

namespace {

// The state of the four work files beside the test program: whether each exists, and when
// it last changed.
QStringList WorkFileStates() {
    QStringList states;
    for (const char* name : {"InputText.red", "Compile.bat", "OutputText.red", "ErrorText.txt"}) {
        // The path is built from the program's folder, not the current directory, so the result
        // does not depend on where the test is started.
        const QFileInfo file(QDir(QCoreApplication::applicationDirPath()).filePath(name));
        // One entry for each file, in fixed order, so comparing two lists shows a file created,
        // deleted or changed in between.
        states << (file.exists() ? file.lastModified().toString(Qt::ISODateWithMs) : "absent");
    }
    return states;
}

} // namespace

// Tests that need a window build their own form on the stack, so recorded clicks, focus and
// position do not carry over from one test to the next.
class FormTest : public QObject {
    Q_OBJECT
private slots:
    void WindowSettings();
    void StatusBarStartsWithItsFourPanels();
    void HandlerErrorShowsInTheErrorBoxAndTheWindowGoesOn_data();
    void HandlerErrorShowsInTheErrorBoxAndTheWindowGoesOn();
    void EditingErrorInAnyPaneShowsInTheErrorBox();
    void FormCreateMakesTheDriverAndNothingTouchesAFile();
    void PlacementCentresOnTheVirtualDesktop_data();
    void PlacementCentresOnTheVirtualDesktop();
    void FirstShowPlacesTheWindowOnce();
    void ShowCommandChoosesTheFirstShow_data();
    void ShowCommandChoosesTheFirstShow();
    void MaximisedAndMinimisedFirstShows();
};

void FormTest::WindowSettings() {
    // The form is not shown here, so these are the values it has from construction alone.
    RecordingFormMain form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarnwick's Redcode Editor & External Compiler "
                                                "(PMARSW95.EXE) (version 0.01 created on 1 april "
                                                "2010)"));
    QCOMPARE(form.size(), QSize(1291, 1037));
    QVERIFY(form.autoFillBackground());
    QCOMPARE(form.backgroundRole(), QPalette::Button);
    // No minimum is set, so the size above is a starting size and not a lower limit.
    QCOMPARE(form.minimumSize(), QSize(0, 0));
    // Tahoma where it exists, otherwise its stand-in, 11 pixels high in the panels and buttons.
    for (const QWidget* w :
         {static_cast<const QWidget*>(&form), static_cast<const QWidget*>(form.Panel1),
          static_cast<const QWidget*>(form.ButtonSave)}) {
        const QFontInfo font(w->font());
        QVERIFY2(font.family() == "Tahoma" || font.family() == "Liberation Sans",
                 qPrintable(font.family()));
        QCOMPARE(font.pixelSize(), 11);
    }
    // The caption is one space, not an empty string.
    QCOMPARE(form.Panel1->Caption(), QStringLiteral(" "));
    QCOMPARE(form.Panel2->Caption(), QStringLiteral(" "));
    for (const TSynEdit* pane : {form.SynEditMain, form.SynEditAssembly, form.SynEditMessage}) {
        // An untouched pane counts zero lines, not one empty line.
        QCOMPARE(pane->core().lineCount(), 0);
    }
}

// Before the first show, as the caret readout rewrites the first three panels from then on;
// the last panel reaches to the bar's right end at any width.
void FormTest::StatusBarStartsWithItsFourPanels() {
    RecordingFormMain form;
    TStatusBar* bar = form.StatusBar1;
    QCOMPARE(bar->PanelCount(), 4);
    const QStringList texts{bar->PanelText(0), bar->PanelText(1), bar->PanelText(2),
                            bar->PanelText(3)};
    QCOMPARE(texts, QStringList({"Y:", "X: ", "Offset:", ""}));
    const QList<QRect> spans{bar->PanelRect(0), bar->PanelRect(1), bar->PanelRect(2),
                             bar->PanelRect(3)};
    // Each rectangle is x, y, width, height, and each panel starts where the one before ends: 100
    // + 100 + 130 = 330. The last one fills the rest, up to 1040.
    QCOMPARE(
        spans,
        QList<QRect>({{0, 0, 100, 19}, {100, 0, 100, 19}, {200, 0, 130, 19}, {330, 0, 710, 19}}));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The form grows by 100 pixels, from 1291 to 1391, and the last panel takes all of it: 710
    // becomes 810 while its left edge stays at 330.
    form.resize(1391, 1037);
    QCOMPARE(bar->PanelRect(3), QRect(330, 0, 810, 19));
}

void FormTest::HandlerErrorShowsInTheErrorBoxAndTheWindowGoesOn_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The box adds a full stop to a message that lacks one, leaves an existing one single, and
    // keeps an empty message empty.
    QTest::newRow("ends in a letter") << "Cannot open file \"/w/a.red\". Permission denied"
                                      << "Cannot open file \"/w/a.red\". Permission denied.";
    QTest::newRow("ends in a full stop") << "Disk full."
                                         << "Disk full.";
    QTest::newRow("empty") << ""
                           << "";
}

void FormTest::HandlerErrorShowsInTheErrorBoxAndTheWindowGoesOn() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    RecordingMessageBoxPresenter boxes;
    // Installed before the form is made, and so destroyed after it, which covers errors during the
    // whole life of the window. A real modal box would wait for an answer and hang the test.
    ScopedMessageBoxPresenter installed(boxes);
    ShownForm f;
    f.form.OnClick = [&] {
        // The name is recorded before OnClick runs, so the size is already 1 on the first click.
        // Later clicks do not throw, which lets the second command succeed.
        if (f.form.clicks.size() == 1) {
            throw std::runtime_error(message.toStdString());
        }
    };
    // click() does not move the focus, which stays on ButtonCompile as after start. It must also
    // return normally: an exception that escaped the handler would end the test here.
    f.form.ButtonLoad->click();
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].caption, ApplicationTitle());
    QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.shown[0].text, shown);

    // Space therefore presses Compile, which shows that the window still takes keys after the
    // error, and without a second box.
    QTest::keyClick(f.Focused(), Qt::Key_Space);
    QCOMPARE(f.form.clicks, QStringList({"Load", "Compile"}));
    QCOMPARE(boxes.shown.size(), std::size_t(1));
}

// Copy with a clipboard that cannot be opened raises inside the pane's command.
void FormTest::EditingErrorInAnyPaneShowsInTheErrorBox() {
    RecordingMessageBoxPresenter boxes;
    ScopedMessageBoxPresenter installed(boxes);
    // Every request for a clipboard yields null, whichever pane asks.
    ScopedClipboardProvider closedClipboard([](const QWidget&) { return nullptr; });
    ShownForm f;
    for (TSynEdit* pane : {f.form.SynEditMain, f.form.SynEditAssembly, f.form.SynEditMessage}) {
        // Text and Ctrl+A come before Ctrl+C so that there is something to copy and the command
        // gets as far as the clipboard.
        pane->setText("mov 0, 1");
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    }
    // One box for each pane: an error in one does not keep the next from reporting its own.
    QCOMPARE(boxes.shown.size(), std::size_t(3));
    for (const MessageBoxContent& box : boxes.shown) {
        QCOMPARE(box.caption, ApplicationTitle());
        QCOMPARE(box.text, QStringLiteral("Cannot open clipboard."));
    }
}

// The driver exists from creation until destruction, with its paths in the program folder,
// and neither creating nor closing and destroying the window writes a work file.
void FormTest::FormCreateMakesTheDriverAndNothingTouchesAFile() {
    // Taken before the form exists and compared after the inner block has destroyed it, so
    // construction, showing, closing and destruction all lie in between.
    const QStringList before = WorkFileStates();
    {
        ShownForm f;
        // QVERIFY leaves the test on failure, so the lines below do not dereference a null driver.
        QVERIFY(f.form.RedcodeCompiler != nullptr);
        const QString inputFile = QString::fromStdString(f.form.RedcodeCompiler->InputFileName);
        // On Windows the stored path may use backslashes, while QDir builds its paths with forward
        // slashes, so one side is converted first.
        QCOMPARE(QDir::fromNativeSeparators(inputFile),
                 QDir(QCoreApplication::applicationDirPath()).filePath("InputText.red"));
        QVERIFY(!f.form.RedcodeCompiler->BatchText.empty());
        // close() returns true when the window accepted the close event.
        QVERIFY(f.form.close());
    }
    QCOMPARE(WorkFileStates(), before);
}

void FormTest::PlacementCentresOnTheVirtualDesktop_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("placed");
    // Both sizes are halved before subtracting: 960 - 653 = 307 and 600 - 538 = 62. Halving the
    // difference instead, 613 / 2, would give 306.
    QTest::newRow("one monitor") << QSize(1307, 1076) << QRect(0, 0, 1920, 1200) << QPoint(307, 62);
    // Centred on the pair, so across their common edge at x = 1920.
    QTest::newRow("two monitors side by side")
        << QSize(1307, 1076) << QRect(0, 0, 3840, 1200) << QPoint(1267, 62);
    // Centring would give 512 - 653 = -141, so the position is held at the desktop's left and top
    // edges and the window runs over on the right and below.
    QTest::newRow("monitor smaller than the window")
        << QSize(1307, 1076) << QRect(0, 0, 1024, 768) << QPoint(0, 0);
    // The limit is the desktop's own corner, not zero: -1024 + 512 - 653 = -1165 is raised to
    // -1024, and -254 to -100.
    QTest::newRow("smaller monitor left of the origin")
        << QSize(1307, 1076) << QRect(-1024, -100, 1024, 768) << QPoint(-1024, -100);
    // Each axis is limited by itself: x would be 640 - 653 = -13 and becomes 0, while y stays
    // centred at 512 - 250 = 262.
    QTest::newRow("narrower only") << QSize(1307, 500) << QRect(0, 0, 1280, 1024) << QPoint(0, 262);
    // A negative result inside the desktop is kept: -1920 + 1920 - 200 = -200 lies right of the
    // left edge at -1920.
    QTest::newRow("desktop left of and above the origin")
        << QSize(400, 300) << QRect(-1920, -200, 3840, 1280) << QPoint(-200, 290);
    // Each half drops its remainder: 1025 / 2 = 512, 301 / 2 = 150.
    QTest::newRow("odd sizes") << QSize(301, 201) << QRect(0, 0, 1025, 769) << QPoint(362, 284);
}

void FormTest::PlacementCentresOnTheVirtualDesktop() {
    QFETCH(QSize, window);
    QFETCH(QRect, desktop);
    QFETCH(QPoint, placed);
    QCOMPARE(DesktopCenterPosition(window, desktop), placed);
}

// The frame's corner lands where the rule puts it; later the window stays where it is put.
void FormTest::FirstShowPlacesTheWindowOnce() {
    ShownForm f;
    const QRect desktop = f.form.screen()->virtualGeometry();
    // The expected corner is computed from the real frame size, since the thickness of the frame
    // depends on the platform.
    QCOMPARE(f.form.frameGeometry().topLeft(),
             DesktopCenterPosition(f.form.frameGeometry().size(), desktop));
    f.form.hide();
    // The new place is off centre, so a second centring on show() would be noticed. Both move()
    // and pos() measure to the frame's corner.
    f.form.move(desktop.topLeft() + QPoint(40, 30));
    f.form.show();
    QCOMPARE(f.form.pos(), desktop.topLeft() + QPoint(40, 30));
}

void FormTest::ShowCommandChoosesTheFirstShow_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("how");
    // Of the commands listed, 3 and 7 alone change the first show. The rest, hide and two
    // minimised ones among them, give a normal window.
    QTest::newRow("hide") << 0 << int(InitialShow::Normal);
    QTest::newRow("normal") << 1 << int(InitialShow::Normal);
    QTest::newRow("minimised") << 2 << int(InitialShow::Normal);
    QTest::newRow("maximised") << 3 << int(InitialShow::Maximized);
    QTest::newRow("minimise") << 6 << int(InitialShow::Normal);
    QTest::newRow("minimised, not activated") << 7 << int(InitialShow::MinimizedNotActivated);
    QTest::newRow("default") << 10 << int(InitialShow::Normal);
}

void FormTest::ShowCommandChoosesTheFirstShow() {
    QFETCH(int, command);
    QFETCH(int, how);
    // Compared as int because the column holds int, which spares the enum a registration with Qt's
    // meta-type system.
    QCOMPARE(int(InitialShowFor(command)), how);
}

void FormTest::MaximisedAndMinimisedFirstShows() {
    {
        // The inner block destroys the maximised window before the next one appears, so the two
        // cannot affect each other's activation.
        RecordingFormMain form;
        ShowMainWindow(form, InitialShow::Maximized);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.isMaximized());
    }
    RecordingFormMain form;
    ShowMainWindow(form, InitialShow::MinimizedNotActivated);
    QVERIFY(form.isMinimized());
    // In Qt a minimised window still counts as visible, which tells it apart from one that was
    // never shown.
    QVERIFY(form.isVisible());
    QVERIFY(QApplication::activeWindow() != &form);
    // Restored, it is the placed window of the normal size.
    form.showNormal();
    // Starting minimised must not lose the normal size, which is needed again on restoring.
    QCOMPARE(form.size(), QSize(1291, 1037));
}

QTEST_MAIN(FormTest)
#include "form_test.moc"
