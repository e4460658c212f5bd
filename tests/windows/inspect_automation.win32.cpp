// inspect_automation [--tree] WINDOW-TITLE: prints, as one JSON list, what a UI Automation client
// such as a screen reader reads of a shown window from outside its process: the window's element
// and, with --tree, every element under it.
#include "tests/support/automation_client.win32.h"

#include <cstdio>
#include <string>

namespace {

HWND ShownWindowTitled(const std::wstring& title) {
    struct Search {
        const std::wstring& title;
        HWND found;
    } search{title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM state) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(state);
            wchar_t text[512] = {};
            GetWindowTextW(window, text, 512);
            if (IsWindowVisible(window) && search.title == text) {
                search.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const bool withDescendants = argc == 3 && std::wstring(argv[1]) == L"--tree";
    if (argc != 2 && !withDescendants) {
        std::fputs("usage: inspect_automation [--tree] WINDOW-TITLE\n", stderr);
        return 2;
    }
    const HWND window = ShownWindowTitled(argv[argc - 1]);
    if (!window) {
        std::fputs("no shown window has that title\n", stderr);
        return 1;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const testing_support::AutomationClient client;
    const auto tree = client.Read(window, withDescendants);
    if (!tree.error.empty()) {
        std::fprintf(stderr, "%s\n", tree.error.c_str());
        return 1;
    }
    const std::string json = testing_support::Json(tree.elements);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}
