// Which paths name a Windows device: the rule that keeps Load and Save from opening one.
#include "os/device_names.h"

#include <gtest/gtest.h>
#include <string_view>

namespace {

struct PathCase {
    std::string_view path;
    bool device;
};

constexpr PathCase kPaths[] = {
    // Reserved names, in any folder, any case, with an extension or trailing dots and blanks.
    {"NUL", true},
    {"nul", true},
    {"CON", true},
    {"prn", true},
    {"AUX", true},
    {"CONIN$", true},
    {"conout$", true},
    {"COM1", true},
    {"com9", true},
    {"LPT1", true},
    {"Lpt9", true},
    {"C:\\warriors\\NUL", true},
    {"C:/warriors/aux.red", true},
    {"warriors\\com1.txt.red", true},
    {"C:NUL", true},
    {"NUL:", true},
    {"nul.", true},
    {"NUL ..", true},
    {"con .red", true},
    // Device paths, with either separator.
    {"\\\\.\\pipe\\x", true},
    {"//./pipe/x", true},
    {"\\\\.\\COM1", true},
    {"\\\\?\\GLOBALROOT\\Device\\Null", true},
    {"\\??\\pipe\\x", true},
    // Files: names that only look like devices, and paths that take their names as they stand.
    {"COM0", false},
    {"COM10", false},
    {"LPT", false},
    {"NULL", false},
    {"CONSOLE.red", false},
    {"xNUL", false},
    {"C:\\NUL\\imp.red", false},
    {"C:\\warriors\\imp.red", false},
    {"\\\\?\\C:\\warriors\\NUL", false},
    {"\\\\.\\c:\\warriors\\imp.red", false},
    {"\\\\?\\UNC\\server\\share\\imp.red", false},
    {"\\\\server\\share\\imp.red", false},
    {"", false},
    {"C:\\warriors\\", false},
};

TEST(DeviceNamesTest, TellsDevicesFromFiles) {
    for (const PathCase& entry : kPaths) {
        EXPECT_EQ(redcode::os::NamesWindowsDevice(entry.path), entry.device) << entry.path;
    }
}

} // namespace
