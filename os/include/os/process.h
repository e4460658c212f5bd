// Process service of the platform: start one program or batch script and wait until it has ended.
#pragma once

#include "os/system_error.h"

#include <cstdint>
#include <string>

namespace redcode::os {

// Show-window codes, numbered as on Windows; other platforms have no window to show.
constexpr std::uint16_t kShowHidden = 0;

// Starts the program or batch script at path as a new process, its first window shown as
// showCode says, and waits without a time limit until it has ended. Nothing when it ran;
// otherwise why it could not be started, and nothing was waited for. The exit status is not
// read.
Failure StartAndWait(const std::string& path, std::uint16_t showCode);

} // namespace redcode::os
