// Ends the session for one window as the system does, at the moment a file appears:
// query_end_session CAPTION WATCHED SAVED.
//
// Prints "waiting" once the window whose title is CAPTION is found, and "copy seen" once WATCHED
// exists; then asks the window whether the session may end (WM_QUERYENDSESSION) and, the moment
// the answer comes, prints "answer A; copy present|absent; saved file N bytes" for WATCHED and
// SAVED as they are then. Last it tells the window that the session ends (WM_ENDSESSION) and
// prints "ended" once its program has ended. Status 1 when something never came.
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

struct Search {
    const wchar_t* caption;
    HWND found = nullptr;
};

BOOL CALLBACK Match(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    wchar_t title[512];
    if (GetWindowTextW(window, title, 512) > 0 && std::wstring(title) == search->caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

bool Exists(const wchar_t* path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

long long SizeOf(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
        return -1;
    }
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: query_end_session CAPTION WATCHED SAVED\n");
        return 2;
    }
    Search search{argv[1]};
    for (int tries = 0; tries < 200 && search.found == nullptr; ++tries) {
        EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
        Sleep(search.found == nullptr ? 100 : 0);
    }
    if (search.found == nullptr) {
        Say("no such window");
        return 1;
    }
    Say("waiting");

    // Polled closely: the file may be there for a moment only.
    const ULONGLONG deadline = GetTickCount64() + 120000;
    while (!Exists(argv[2])) {
        if (GetTickCount64() > deadline) {
            Say("the file never appeared");
            return 1;
        }
        Sleep(1);
    }
    Say("copy seen");
    const ULONGLONG asked = GetTickCount64();

    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(search.found, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                             120000, &answer)) {
        Say("no answer");
        return 1;
    }
    const bool copyPresent = Exists(argv[2]);
    std::printf("answer %llu; copy %s; saved file %lld bytes\n",
                static_cast<unsigned long long>(answer), copyPresent ? "present" : "absent",
                SizeOf(argv[3]));
    std::fflush(stdout);
    std::fprintf(stderr, "answered %llu ms after the file appeared\n", GetTickCount64() - asked);

    DWORD processId = 0;
    GetWindowThreadProcessId(search.found, &processId);
    const HANDLE program = OpenProcess(SYNCHRONIZE, FALSE, processId);
    SendMessageTimeoutW(search.found, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000,
                        &answer);
    const bool ended = program != nullptr && WaitForSingleObject(program, 30000) == WAIT_OBJECT_0;
    Say(ended ? "ended" : "still running");
    return ended ? 0 : 1;
}
