// Starting a program and waiting for it on POSIX: the process runner starts the script
// interpreter with it, and the interpreter the script's programs.
#pragma once

#include "os/system_error.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace redcode::os {

// The standard streams a started program gets.
struct ChildStreams {
    // True: input, output and error stream are the null device, and the program gets none of
    // our other descriptors, as a new hidden console gives it nothing to read and shows nobody
    // its output. errorStream is then not used.
    bool hidden = false;
    // Otherwise it shares our input and output, and its error stream is a copy of this
    // descriptor.
    int errorStream = STDERR_FILENO;
};

// Starts the program at path with these arguments (its own name first) and streams. Its process
// id, or why it could not be started.
Result<pid_t> StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                           const ChildStreams& streams);

// Waits until the started program has ended, however long that takes; its exit status is not
// read.
void WaitForProgram(pid_t child);

// StartProgram, then WaitForProgram: nothing when it ran; otherwise why it could not be started,
// and nothing was waited for.
Failure StartProgramAndWait(const std::string& path, const std::vector<std::string>& arguments,
                            const ChildStreams& streams);

} // namespace redcode::os
