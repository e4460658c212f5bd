// The work of one compile done without the driver, on Windows: cmd /c, and CreateProcessA, each
// in a hidden console of its own as the driver's script gets one.
#include "by_hand.h"

#include <windows.h>

namespace bench {

namespace {

void StartHiddenAndWait(std::string commandLine, HANDLE errorFile = nullptr) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    if (errorFile != nullptr) {
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdError = errorFile;
    }
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, errorFile != nullptr,
                       CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                       &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

} // namespace

void PutPmarsw95OnPath() {
    // pmarsw95.exe and pmars.exe are built beside this program.
    char self[MAX_PATH + 1] = {};
    std::string folder(self, GetModuleFileNameA(nullptr, self, MAX_PATH));
    folder.erase(folder.find_last_of('\\'));
    char path[32767];
    const DWORD length = GetEnvironmentVariableA("PATH", path, sizeof path);
    SetEnvironmentVariableA("PATH", (folder + ";" + std::string(path, length)).c_str());
}

const char* ByHandName() {
    return "cmd /c by hand";
}

void CompileByHand(const std::string& in, const std::string& out, const std::string& err) {
    StartHiddenAndWait("cmd.exe /c \"del " + Quoted(out) + " & del " + Quoted(err) +
                       " & pmarsw95 " + Quoted(in) + " -W " + Quoted(out) + " 2> " + Quoted(err) +
                       "\"");
}

void BareSpawn(const std::string& in, const std::string& out, const std::string& err) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    const HANDLE errorFile = CreateFileA(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    StartHiddenAndWait("pmarsw95.exe " + Quoted(in) + " -W " + Quoted(out), errorFile);
    CloseHandle(errorFile);
}

} // namespace bench
