// The process runner, on the platform's process service.
#include "compiler/unit_execute_command_line_version_001.h"

#include "os/process.h"

#include <cstdio>

// The caller learns only that the script did not run, and the window shows its fixed message
// for that: the system's reason goes to the error stream, where a bug report can carry it.
bool ExecuteCommandLine(const std::string& path, std::uint16_t showCode) {
    const redcode::os::Failure failure = redcode::os::StartAndWait(path, showCode);
    if (failure) {
        std::fprintf(stderr, "Cannot run \"%s\": %s (system error %lu)\n", path.c_str(),
                     failure->reason.c_str(), failure->code);
    }
    return !failure;
}
