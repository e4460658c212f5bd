// Test helpers that ask the operating system, on Windows.
#include "test_support/test_system.h"

#include <algorithm>
#include <windows.h>

namespace redcode::test_support {

// Asks Windows for the process's handle count, swaps PATH for the life of a ScopedSearchPath, and
// turns host paths into Windows ones.
int OpenHandleCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return static_cast<int>(count);
}

ScopedSearchPath::ScopedSearchPath(const std::string& folder) {
    char buffer[32767];
    const DWORD length = GetEnvironmentVariableA("PATH", buffer, sizeof buffer);
    // When the value fits, the length excludes the final null; otherwise it is the size needed,
    // which must not be used to read the buffer.
    saved_.assign(buffer, length < sizeof buffer ? length : 0);
    char system[MAX_PATH];
    const UINT systemLength = GetSystemDirectoryA(system, MAX_PATH);
    SetEnvironmentVariableA("PATH", (folder + ";" + std::string(system, systemLength)).c_str());
}

ScopedSearchPath::~ScopedSearchPath() {
    SetEnvironmentVariableA("PATH", saved_.c_str());
}

std::string ProgramPath(std::string hostPath) {
    // "/home/a.red" becomes "Z:\home\a.red", while a relative "cases/a.red" only has its slashes
    // turned.
    if (!hostPath.empty() && hostPath.front() == '/') {
        hostPath = "Z:" + hostPath;
    }
    std::replace(hostPath.begin(), hostPath.end(), '/', '\\');
    return hostPath;
}

} // namespace redcode::test_support
