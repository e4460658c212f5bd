// The process runner: starts the compile script hidden and waits until it has ended.
#pragma once

#include <cstdint>
#include <string>

// showCode is a show-window code in Windows numbering; 0 keeps the child's console hidden.
// True if and only if the program or script at path was started; it then returns only after
// the process has ended, whatever its exit status. False at once when it cannot be started.
bool ExecuteCommandLine(const std::string& path, std::uint16_t showCode);
