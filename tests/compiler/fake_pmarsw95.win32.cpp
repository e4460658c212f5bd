// A pmarsw95.exe of the tests' own: copies IN to OUT behind a header and reports its arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <windows.h>

namespace {

constexpr char kSleepForever[] = "--sleep-forever";

// Never ends, as a pmars busy for hours would not, and leaves a copy of itself running too, in
// a process group of its own and without a console, as a program that means to outlive its
// parent starts one. Writes "OWN_ID CHILD_ID" to pidFile once both run.
[[noreturn]] void RunForever(const char* pidFile) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine =
        L"\"" + std::wstring(self) + L"\" " +
        std::wstring(kSleepForever, kSleepForever + sizeof kSleepForever - 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                       DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                       &child)) {
        std::ofstream(pidFile) << GetCurrentProcessId() << ' ' << child.dwProcessId << '\n';
    }
    Sleep(INFINITE);
    std::abort();
}

} // namespace

// FAKE_PMARSW95_EXIT sets the exit status; FAKE_PMARSW95_NO_OUTPUT leaves OUT unwritten;
// FAKE_PMARSW95_ENDLESS=FILE never ends (RunForever).
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kSleepForever) == 0) {
        Sleep(INFINITE);
    }
    std::fprintf(stderr, "fake pmarsw95");
    for (int i = 1; i < argc; ++i) {
        std::fprintf(stderr, "|%s", argv[i]);
    }
    std::fprintf(stderr, "\n");
    if (const char* pidFile = std::getenv("FAKE_PMARSW95_ENDLESS")) {
        RunForever(pidFile);
    }
    if (argc == 4 && std::strcmp(argv[2], "-W") == 0 && !std::getenv("FAKE_PMARSW95_NO_OUTPUT")) {
        std::ifstream in(argv[1], std::ios::binary);
        const std::string source{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
        std::ofstream(argv[3], std::ios::binary) << "listing of:" << source;
    }
    const char* status = std::getenv("FAKE_PMARSW95_EXIT");
    return status != nullptr ? std::atoi(status) : 0;
}
