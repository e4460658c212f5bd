// The show command the process was started with, from its start-up information.
#include "show_command.h"

#include <windows.h>

int StartupShowCommand() {
    STARTUPINFOW info{};
    info.cb = sizeof(info);
    GetStartupInfoW(&info);
    return (info.dwFlags & STARTF_USESHOWWINDOW) ? info.wShowWindow : SW_SHOWNORMAL;
}
