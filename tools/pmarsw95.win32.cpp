// pmarsw95 IN -W OUT on Windows: runs pmars.exe -r 0 IN beside this program, listing into OUT.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The severity bits of a Windows status that reports an error.
constexpr DWORD kErrorSeverity = 0xC0000000;

// One argument quoted so that the C runtime's parser gives it back unchanged: backslashes are
// doubled only where a quote follows them.
std::string QuotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// The folder this program was started from, with its final separator.
std::string OwnFolder() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/:") + 1);
}

std::string SystemText(DWORD code) {
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = text != nullptr ? text : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

int Fail(const std::string& what, DWORD code) {
    std::fprintf(stderr, "pmarsw95: %s: %s\n", what.c_str(), SystemText(code).c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // pmars.exe inherits this: a fault of the hidden program ends it, with no crash dialog left
    // waiting where nobody sees it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    if (argc != 4 || std::strcmp(argv[2], "-W") != 0) {
        std::fprintf(stderr, "usage: pmarsw95 INPUT -W OUTPUT\n");
        return 2;
    }
    std::string input = argv[1];
    if (input.starts_with('-'))
        input = ".\\" + input; // never read as an option
    const std::string pmars = OwnFolder() + "pmars.exe";

    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE output = CreateFileA(argv[3], GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return Fail(std::string("cannot create ") + argv[3], GetLastError());

    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string commandLine = QuotedArgument(pmars) + " -r 0 " + QuotedArgument(input);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(pmars.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        const DWORD code = GetLastError();
        CloseHandle(output);
        return Fail("cannot start " + pmars, code);
    }
    CloseHandle(output);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // A fault or a failed check ends a program with an error status, which pmars's own are not.
    if ((status & kErrorSeverity) == kErrorSeverity) {
        std::fprintf(stderr, "pmarsw95: pmars.exe stopped abnormally (status 0x%08lX)\n",
                     static_cast<unsigned long>(status));
    }
    return static_cast<int>(status);
}
