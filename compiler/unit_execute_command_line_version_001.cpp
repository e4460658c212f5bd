// The process runner, on the platform's process service.
#include "compiler/unit_execute_command_line_version_001.h"

#include "os/process.h"

bool ExecuteCommandLine(const std::string& path, std::uint16_t showCode) {
    return redcode::os::StartAndWait(path, showCode);
}
