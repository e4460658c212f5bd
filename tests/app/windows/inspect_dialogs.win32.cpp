// inspect_dialogs: prints, as one JSON list, every dialog box shown on the desktop with its
// frame, owner and visible controls (class, id, text, style, place, and a drop-down list's
// entries with its selected one), read from outside the process that shows them.
#include "json_text.win32.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using redcode::test_support::JsonString;

// Gives the edges in the order left, top, right, bottom, not a width and height; both callers pass
// what GetWindowRect fills in, so they are screen coordinates. A 32-bit LONG prints in at most 11
// characters, so four of them with the punctuation fit easily in 64.
std::string Rect(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof text, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right, r.bottom);
    return text;
}

// Messages to another process's window, which must not leave the inspector waiting forever.
LRESULT Ask(HWND window, UINT message, WPARAM w, LPARAM l) {
    DWORD_PTR answer = 0;
    // Zero means that the window hung or took over 2000 ms. The -1 returned then equals CB_ERR, so
    // callers catch a failed send and a refused combo box message with one comparison.
    if (!SendMessageTimeoutW(window, message, w, l, SMTO_ABORTIFHUNG, 2000, &answer)) {
        return -1;
    }
    return static_cast<LRESULT>(answer);
}

// A window's text as WM_GETTEXT gives it: from another process GetWindowText reads only the
// caption the window was made with.
std::wstring TextOf(HWND window) {
    const LRESULT length = Ask(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) {
        return {};
    }
    // WM_GETTEXT counts the terminating null in the size it is given, so a five-letter caption
    // needs six characters here.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        Ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // The answer leaves out the null, so this cuts it off, and also any excess if the text became
    // shorter between the two messages.
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

std::string Control(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    const std::wstring kind = ClassOf(control);
    // The object stays open until the return, so that a combo box can add its own fields. The
    // style goes through unsigned long because a LONG with its top bit set would print as a
    // negative number.
    std::string line =
        "{\"class\":" + JsonString(kind) + ",\"id\":" + std::to_string(GetDlgCtrlID(control)) +
        ",\"text\":" + JsonString(TextOf(control)) + ",\"style\":" +
        std::to_string(static_cast<unsigned long>(GetWindowLongW(control, GWL_STYLE))) +
        ",\"rect\":" + Rect(place);
    if (kind == L"ComboBox") {
        line += ",\"items\":[";
        // A count of -1 skips the loop and leaves "items" an empty list.
        const LRESULT count = Ask(control, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT length = Ask(control, CB_GETLBTEXTLEN, i, 0);
            std::wstring item(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
            // The system carries the text between processes for standard messages such as this
            // one, so a buffer in this process will do.
            const LRESULT copied =
                Ask(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            item.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
            line += i ? "," : "";
            line += JsonString(item);
        }
        line += "],\"selected\":" + std::to_string(Ask(control, CB_GETCURSEL, 0, 0));
    }
    return line + "}";
}

std::string Dialog(HWND dialog) {
    RECT frame{};
    GetWindowRect(dialog, &frame);
    const HWND owner = GetWindow(dialog, GW_OWNER);
    std::vector<std::string> controls;
    // Nested children are visited too, so the list is flat. The lambda must capture nothing to
    // serve as a callback, so the vector travels through the LPARAM; the call returns only when
    // the enumeration is over, which keeps that pointer valid.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) -> BOOL {
            if (IsWindowVisible(child)) {
                reinterpret_cast<std::vector<std::string>*>(found)->push_back(Control(child));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    const LONG style = GetWindowLongW(dialog, GWL_STYLE);
    // Without an owner, "owner" is null and "ownerEnabled" false. An owner with "ownerEnabled"
    // false is what a modal dialog looks like, since it disables its owner while shown.
    std::string line = "{\"title\":" + JsonString(TextOf(dialog)) + ",\"frame\":" + Rect(frame) +
                       ",\"resizable\":" + ((style & WS_THICKFRAME) ? "true" : "false") +
                       ",\"owner\":" + (owner ? JsonString(TextOf(owner)) : "null") +
                       ",\"ownerEnabled\":" + (owner && IsWindowEnabled(owner) ? "true" : "false") +
                       ",\"controls\":[";
    for (size_t i = 0; i < controls.size(); ++i) {
        line += i ? ",\n  " : "\n  ";
        line += controls[i];
    }
    return line + "]}";
}

} // namespace

int main() {
    std::vector<std::string> dialogs;
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            // #32770 is the window class the system gives its standard dialog boxes.
            if (IsWindowVisible(window) && ClassOf(window) == L"#32770") {
                reinterpret_cast<std::vector<std::string>*>(found)->push_back(Dialog(window));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialogs));
    std::string all = "[";
    // The separator goes before every entry but the first, so no trailing comma spoils the JSON;
    // with no dialogs the output is [].
    for (size_t i = 0; i < dialogs.size(); ++i) {
        all += i ? ",\n" : "\n";
        all += dialogs[i];
    }
    all += "]\n";
    std::fwrite(all.data(), 1, all.size(), stdout);
    return 0;
}
