// Which paths Windows opens as a device rather than a file, told from the path alone.
#include "os/device_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace redcode::os {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool SameLetters(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

bool StartsWithLetters(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && SameLetters(text.substr(0, start.size()), start);
}

// C:\ or C:/, the start of a path on a drive.
bool IsDriveRoot(std::string_view path) {
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && IsSeparator(path[2]);
}

// What Windows compares with its device names: the last part of the path without trailing
// dots and blanks, up to its first dot or colon, again without trailing blanks.
std::string_view DeviceNamePart(std::string_view path) {
    const auto lastSeparator = path.find_last_of("\\/");
    std::string_view name =
        path.substr(lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1);
    if (lastSeparator == std::string_view::npos && name.size() >= 2 && name[1] == ':') {
        name.remove_prefix(2); // C:NUL
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        name.remove_suffix(1);
    }
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ') {
        name.remove_suffix(1);
    }
    return name;
}

bool IsReservedDeviceName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN",    "AUX",
                                                               "NUL", "CONIN$", "CONOUT$"};
    if (std::ranges::any_of(
            kNames, [name](std::string_view device) { return SameLetters(name, device); })) {
        return true;
    }
    return name.size() == 4 && (StartsWithLetters(name, "COM") || StartsWithLetters(name, "LPT")) &&
           name[3] >= '1' && name[3] <= '9';
}

} // namespace

bool NamesWindowsDevice(std::string_view path) {
    const bool devicePrefix = path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
                              (path[2] == '.' || path[2] == '?') && IsSeparator(path[3]);
    const bool kernelPrefix = path.starts_with("\\??\\");
    if (devicePrefix || kernelPrefix) {
        // After such a start the rest is taken as it stands: a file named NUL on C: is a file.
        const std::string_view rest = path.substr(4);
        return !IsDriveRoot(rest) && !StartsWithLetters(rest, "UNC\\");
    }
    return IsReservedDeviceName(DeviceNamePart(path));
}

} // namespace redcode::os
