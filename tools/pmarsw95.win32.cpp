// pmarsw95 IN -W OUT on Windows: runs pmars.exe -r 0 on IN beside this program, listing into OUT.
#include "pmars_input_limits.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// The severity bits of a Windows status that reports an error.
constexpr DWORD kErrorSeverity = 0xC0000000;

// pmars brings a value into the core by taking the core's size off it again and again, which
// for a value far beyond the core, written or computed, goes on for hours: it gets as long as
// the Linux adapter gives it, where a warrior of thousands of lines takes a fraction of a second.
constexpr DWORD kSecondsGiven = 10;

// One argument quoted so that the C runtime's parser gives it back unchanged: backslashes are
// doubled only where a quote follows them.
std::wstring QuotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// The folder this program was started from, with its final separator.
std::wstring OwnFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/:") + 1);
}

// The full path of a file, relative or not, in the wide form that takes any length.
std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full.empty() ? path : full;
}

std::string SystemText(DWORD code) {
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = text != nullptr ? text : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

// A path in the console's code page for our messages (the error stream is bytes).
std::string Narrow(const std::wstring& text) {
    if (text.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

int Fail(const std::string& what, DWORD code) {
    std::fprintf(stderr, "pmarsw95: %s: %s\n", what.c_str(), SystemText(code).c_str());
    return 1;
}

// The whole file, or nothing where it cannot be read: pmars then says why.
std::optional<std::string> ReadWhole(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = std::string();
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) {
            bytes.reset();
            break;
        }
        if (read == 0) {
            break;
        }
        bytes->append(buffer, read);
    }
    CloseHandle(file);
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // pmars.exe inherits this: a fault of the hidden program ends it, with no crash dialog left
    // waiting where nobody sees it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    if (argc != 4 || std::wstring(argv[2]) != L"-W") {
        std::fprintf(stderr, "usage: pmarsw95 INPUT -W OUTPUT\n");
        return 2;
    }
    const std::wstring input = argv[1];
    const std::wstring pmars = OwnFolder() + L"pmars.exe";

    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE output = CreateFileW(argv[3], GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        return Fail("cannot create " + Narrow(argv[3]), GetLastError());
    }

    // What would overflow pmars's buffers is refused here, with a message, before it runs.
    if (const std::optional<std::string> source = ReadWhole(input)) {
        const std::string exceeded = pmars_input::FirstExceededLimit(*source);
        if (!exceeded.empty()) {
            CloseHandle(output);
            std::fprintf(stderr, "%s\n", exceeded.c_str());
            return 1;
        }
    }

    // pmars keeps the path it is given in a buffer (of 80 characters in Debian's pmars; ours
    // refuses one of more than 224): it runs in the input's folder and gets the bare name.
    std::wstring folder;
    std::wstring name = input;
    if (!input.empty()) {
        const std::wstring full = FullPath(input);
        const std::size_t separator = full.find_last_of(L"\\/");
        if (separator != std::wstring::npos) {
            folder = full.substr(0, separator + 1);
            name = full.substr(separator + 1);
        }
    }
    if (name.starts_with(L'-')) {
        name = L".\\" + name; // never read as an option
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = QuotedArgument(pmars) + L" -r 0 " + QuotedArgument(name);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(pmars.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        const DWORD code = GetLastError();
        CloseHandle(output);
        return Fail("cannot start " + Narrow(pmars) +
                        (folder.empty() ? "" : " in " + Narrow(folder)),
                    code);
    }
    CloseHandle(output);
    const bool stopped =
        WaitForSingleObject(process.hProcess, kSecondsGiven * 1000) == WAIT_TIMEOUT;
    if (stopped) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (stopped) {
        std::fprintf(stderr,
                     "pmars was stopped after %lu seconds without an end: a value far beyond the "
                     "core size, written or computed, can keep it busy for hours.\n",
                     static_cast<unsigned long>(kSecondsGiven));
        return 1;
    }
    // A fault or a failed check ends a program with an error status, which pmars's own are not.
    if ((status & kErrorSeverity) == kErrorSeverity) {
        std::fprintf(stderr, "pmarsw95: pmars.exe stopped abnormally (status 0x%08lX)\n",
                     static_cast<unsigned long>(status));
    }
    return static_cast<int>(status);
}
