// Whether a display can be expected, from the environment of an X11 or Wayland desktop.
#include "display_check.h"

#include <cstdlib>
#include <string_view>

namespace {
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
} // namespace

std::string MissingDisplay() {
    const std::string_view platform = Variable("QT_QPA_PLATFORM");
    const bool x11 = !Variable("DISPLAY").empty();
    const bool wayland = !Variable("WAYLAND_DISPLAY").empty();
    // Another platform asked for by name (offscreen, vnc, a list to try) is Qt's to judge.
    if (platform.empty() && !x11 && !wayland) {
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    if (platform == "xcb" && !x11) {
        return "DISPLAY is not set";
    }
    return {};
}
