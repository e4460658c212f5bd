// TarnwicksRedcodeEditor: the program; sets the application up, shows FormMain, runs the loop.
#include "display_check.h"
#include "show_command.h"
#include "window/UnitMain.h"
#include "window/application_title.h"
#include "window/initial_show.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

using redcode::window::ApplicationTitle;
using redcode::window::InitialShowFor;
using redcode::window::ShowMainWindow;

int main(int argc, char* argv[]) {
    // Qt would explain a missing display with a page about its platform plugins; one line
    // says it better.
    if (const std::string missing = MissingDisplay(); !missing.empty()) {
        std::fprintf(stderr, "%s\n", LineForMissingDisplay(missing).c_str());
        return 1;
    }

    // The program takes no command-line options, so Qt is given none to interpret either.
    int qtArgc = argc > 0 ? 1 : 0;
    PlatformStartGuard platformStart;
    QApplication Application(qtArgc, argv);
    platformStart.Passed();

    QApplication::setApplicationName(ApplicationTitle());
    QGuiApplication::setDesktopFileName(QStringLiteral("tarnwicks-redcode-editor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/TarnwicksRedcodeEditor.png")));

    TFormMain FormMain;
    ShowMainWindow(FormMain, InitialShowFor(StartupShowCommand()));
    return Application.exec();
}
