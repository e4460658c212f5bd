// Process service on POSIX: the script runs in our own command interpreter, started hidden.
#include "os/process.h"

#include "os/batch_interpreter.h"
#include "os/file_errors.h"
#include "os/files.h"
#include "spawn.posix.h"

#include <sys/stat.h>
#include <unistd.h>

namespace redcode::os {

namespace {

// Why the script at path cannot be read, if it cannot.
Failure UnreadableScript(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return LastSystemError();
    }
    if (!S_ISREG(status.st_mode)) {
        return OurError(kNotARegularFileReason);
    }
    if (access(path.c_str(), R_OK) != 0) {
        return LastSystemError();
    }
    return std::nullopt;
}

} // namespace

// The child gets what a new hidden console would: nothing to read, output that nobody sees (not
// the terminal the editor was started from), and none of our descriptors. The script's own "2>"
// still sends the error stream to its file.
Failure StartAndWait(const std::string& path, std::uint16_t /*showCode: no window to show*/) {
    if (Failure unreadable = UnreadableScript(path)) {
        return unreadable;
    }
    const std::string interpreter = ProgramFolder() + kBatchInterpreterName;
    return StartProgramAndWait(interpreter, {interpreter, path}, {.hidden = true});
}

} // namespace redcode::os
