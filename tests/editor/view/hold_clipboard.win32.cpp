// hold_clipboard: opens the clipboard, says "held", and keeps it open, as a program that never
// closes it would, until a line arrives on its input; then lets go and ends.
#include <windows.h>

#include <cstdio>

int main() {
    // A window of its own to open the clipboard with, as programs do; it is never shown.
    const HWND window = CreateWindowExW(0, L"STATIC", L"hold_clipboard", 0, 0, 0, 0, 0,
                                        HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (window == nullptr || !OpenClipboard(window)) {
        std::fprintf(stderr, "hold_clipboard: cannot open the clipboard (error %lu)\n",
                     GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char line[16];
    std::fgets(line, sizeof line, stdin);
    CloseClipboard();
    DestroyWindow(window);
    return 0;
}
