// Process service on Windows: CreateProcessA in a new console, WaitForSingleObject, CloseHandle.
#include "platform/process/process.h"

#include <windows.h>

namespace platform {

bool StartAndWait(const std::string& path, std::uint16_t showCode) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showCode;

    // Quoted, so that a path with blanks stays one argument; CreateProcessA may write into it.
    std::string commandLine = "\"" + path + "\"";
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                        &process))
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

} // namespace platform
