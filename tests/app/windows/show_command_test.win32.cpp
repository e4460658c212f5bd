// The program started with a show command, as a shortcut's "Run" setting starts it: the window
// the system shows, asked of the system itself.
#include "test_support/test_system.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

using redcode::test_support::ProgramPath;

namespace {

struct ShowCase {
    const char* name;
    WORD showCommand;
    bool minimised;
    bool maximised;
    bool active;
};

// The client area the window has when it is neither minimised nor maximised.
constexpr LONG kClientWidth = 1291;
constexpr LONG kClientHeight = 1037;

// The program, started by CreateProcess with the show command in its start-up information.
class StartedEditor {
public:
    explicit StartedEditor(WORD showCommand) {
        std::string commandLine(1, '"');
        commandLine += ProgramPath(REDCODE_EDITOR_PROGRAM);
        commandLine += '"';
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = showCommand;
        started_ = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process_);
    }
    ~StartedEditor() {
        if (!started_) {
            return;
        }
        if (window_ != nullptr) {
            PostMessageA(window_, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(process_.hProcess, 1);
        }
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    StartedEditor(const StartedEditor&) = delete;
    StartedEditor& operator=(const StartedEditor&) = delete;

    bool Started() const { return started_; }

    // The program's main window once it is shown and the program waits for input; null when
    // none shows within 30 seconds.
    HWND ShownWindow() {
        for (int tries = 0; tries < 300 && window_ == nullptr; ++tries) {
            EnumWindows(&StartedEditor::Consider, reinterpret_cast<LPARAM>(this));
            if (window_ == nullptr) {
                Sleep(100);
            }
        }
        WaitForInputIdle(process_.hProcess, 10000);
        Sleep(500); // the first show's own messages
        return window_;
    }

private:
    // A visible top-level window of the process, with a caption and no owner: the main window.
    static BOOL CALLBACK Consider(HWND window, LPARAM self) {
        auto* editor = reinterpret_cast<StartedEditor*>(self);
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == editor->process_.dwProcessId && IsWindowVisible(window) &&
            GetWindow(window, GW_OWNER) == nullptr &&
            (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
            editor->window_ = window;
            return FALSE;
        }
        return TRUE;
    }

    PROCESS_INFORMATION process_{};
    bool started_ = false;
    HWND window_ = nullptr;
};

} // namespace

// Normal (1), maximised (3), and minimised without being activated (7), as the shortcut says;
// restored, each is the window of its own size.
TEST(ShowCommandTest, TheFirstShowIsTheOneTheShortcutAsksFor) {
    for (const ShowCase& show :
         {ShowCase{"normal", SW_SHOWNORMAL, false, false, true},
          ShowCase{"maximised", SW_SHOWMAXIMIZED, false, true, true},
          ShowCase{"minimised, not activated", SW_SHOWMINNOACTIVE, true, false, false}}) {
        SCOPED_TRACE(show.name);
        StartedEditor editor(show.showCommand);
        ASSERT_TRUE(editor.Started()) << "error " << GetLastError();
        const HWND window = editor.ShownWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(IsIconic(window) != FALSE, show.minimised);
        EXPECT_EQ(IsZoomed(window) != FALSE, show.maximised);
        EXPECT_EQ(GetForegroundWindow() == window, show.active);

        ShowWindow(window, SW_RESTORE);
        Sleep(500);
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_FALSE(IsIconic(window));
        EXPECT_EQ(client.right - client.left, kClientWidth);
        EXPECT_EQ(client.bottom - client.top, kClientHeight);
    }
}
