// Process service on POSIX: the script runs in our own command interpreter, started with
// posix_spawn.
#include "platform/process/process.h"

#include "platform/files/files.h"
#include "platform/process/batch_interpreter.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

bool IsReadableRegularFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), R_OK) == 0;
}

// Gives the child what a new hidden console would: nothing to read, output that nobody sees
// (not the terminal the editor was started from), and none of our descriptors. The script's
// own "2>" still sends the error stream to its file.
bool PrepareChildDescriptors(posix_spawn_file_actions_t& actions) {
    if (posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0)
        return false;
    for (const int output : {STDOUT_FILENO, STDERR_FILENO})
        if (posix_spawn_file_actions_addopen(&actions, output, "/dev/null", O_WRONLY, 0) != 0)
            return false;
    return posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;
}

} // namespace

bool StartAndWait(const std::string& path, std::uint16_t /*showCode: no window to show*/) {
    if (!IsReadableRegularFile(path))
        return false;
    const std::string interpreter = ProgramFolder() + kBatchInterpreterName;

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    pid_t child = -1;
    bool started = false;
    if (PrepareChildDescriptors(actions)) {
        char* const argv[] = {const_cast<char*>(interpreter.c_str()),
                              const_cast<char*>(path.c_str()), nullptr};
        started = posix_spawn(&child, interpreter.c_str(), &actions, nullptr, argv, environ) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return false;

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

} // namespace platform
