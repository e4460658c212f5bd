// Starting a program and waiting for it on POSIX: posix_spawn, then waitpid.
#include "spawn.posix.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// Records the child's stream setup as a list that posix_spawn carries out in the child, so this
// process's own descriptors stay as they are. StartProgram spawns with that list and hands back
// the process id, which StartProgramAndWait passes on to WaitForProgram. A caller of StartProgram
// alone must wait for the id itself to reap the child.
extern char** environ;

namespace redcode::os {

namespace {

// The file actions that give the child its streams; 0, or the error number of the one that
// could not be recorded.
int PrepareStreams(posix_spawn_file_actions_t& actions, const ChildStreams& streams) {
    if (!streams.hidden) {
        return streams.errorStream == STDERR_FILENO
                   ? 0
                   : posix_spawn_file_actions_adddup2(&actions, streams.errorStream, STDERR_FILENO);
    }
    if (const int error =
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0)) {
        return error;
    }
    for (const int output : {STDOUT_FILENO, STDERR_FILENO}) {
        if (const int error =
                posix_spawn_file_actions_addopen(&actions, output, "/dev/null", O_WRONLY, 0)) {
            return error;
        }
    }
    // Recorded last, as actions run in order: 0, 1 and 2 are open by then, and everything from 3
    // up is closed.
    return posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
}

} // namespace

Result<pid_t> StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                           const ChildStreams& streams) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // The pointers borrow the strings of arguments, which must stay unchanged until the spawn
        // returns.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (const int error = posix_spawn_file_actions_init(&actions)) {
        return SystemErrorOf(static_cast<unsigned long>(error));
    }
    pid_t child = -1;
    int error = PrepareStreams(actions, streams);
    if (error == 0) {
        // No search of PATH here: a path without a slash counts from the working folder.
        error = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    // These calls return their error number instead of setting errno, so destroying the actions
    // first loses nothing.
    if (error != 0) {
        return SystemErrorOf(static_cast<unsigned long>(error));
    }
    return child;
}

void WaitForProgram(pid_t child) {
    int status = 0;
    // A signal handler may interrupt the wait, which then starts again; any other failure ends it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

Failure StartProgramAndWait(const std::string& path, const std::vector<std::string>& arguments,
                            const ChildStreams& streams) {
    const Result<pid_t> child = StartProgram(path, arguments, streams);
    if (!child.Ok()) {
        return child.Error();
    }
    WaitForProgram(child.Value());
    return std::nullopt;
}

} // namespace redcode::os
