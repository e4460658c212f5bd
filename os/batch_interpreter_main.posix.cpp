// redcode-cmd: carries out a compile script on POSIX, line by line, without ever calling a shell.
#include "ends_with_parent.posix.h"
#include "native_handle.posix.h"
#include "os/batch_interpreter.h"
#include "os/search_path.posix.h"
#include "os/whole_files.h"
#include "spawn.posix.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using redcode::os::ScriptCommand;

void Complain(std::size_t lineNumber, const std::string& what) {
    std::fprintf(stderr, "%s: line %zu: %s\n", redcode::os::kBatchInterpreterName, lineNumber,
                 what.c_str());
}

void Delete(std::size_t lineNumber, const std::string& path) {
    struct stat status {};
    // lstat looks at a link itself, so a link to a folder is deleted like a file, as unlink
    // removes the link and not what it names.
    if (lstat(path.c_str(), &status) != 0) {
        return; // an absent file is no error
    }
    if (S_ISDIR(status.st_mode)) {
        Complain(lineNumber, "not deleting the folder \"" + path + "\"");
        return;
    }
    // A file that vanished since the lstat above counts as deleted.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        Complain(lineNumber, "cannot delete \"" + path + "\": " + std::strerror(errno));
    }
}

void Run(std::size_t lineNumber, const ScriptCommand& command) {
    int errorStream = STDERR_FILENO;
    redcode::os::OwnedHandle errorFile;
    if (command.errorFile) {
        // Opened before the program is looked up, so the file is created or emptied even when no
        // program is found, and the message about that can go into it.
        errorFile = redcode::os::OwnedHandle(
            open(command.errorFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (!errorFile.Valid()) {
            Complain(lineNumber, "cannot create \"" + *command.errorFile +
                                     "\": " + redcode::os::LastSystemError().reason);
            return;
        }
        // Only borrowed: errorFile has to stay in scope until the program is started or the
        // message written.
        errorStream = redcode::os::Descriptor(errorFile);
    }

    const std::string program = redcode::os::FindOnSearchPath(command.program);
    if (program.empty()) {
        // Where the user will read it: in the redirected error stream.
        const std::string message = "'" + command.program + "' is not a program on PATH\n";
        if (write(errorStream, message.data(), message.size()) < 0) {
            Complain(lineNumber, message);
        }
    } else {
        // By convention the first argument is the program's name, here as the script wrote it; the
        // path that was found is passed separately.
        std::vector<std::string> arguments{command.program};
        arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
        const redcode::os::Result<pid_t> child =
            redcode::os::StartProgram(program, arguments, {.errorStream = errorStream});
        if (!child.Ok()) {
            Complain(lineNumber, "cannot start \"" + program + "\": " + child.Error().reason);
        } else {
            // Registered before the wait, so that an ending signal kills the child and the wait
            // can finish. SetRunningProgram also kills it when the signal came before this call.
            // Afterwards 0 clears it, since the system may give the number of a finished process
            // to another one.
            redcode::os::SetRunningProgram(child.Value());
            redcode::os::WaitForProgram(child.Value());
            redcode::os::SetRunningProgram(0);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCRIPT\n", redcode::os::kBatchInterpreterName);
        return 2;
    }
    // Started by an editor that has ended meanwhile: nobody waits for this compile.
    if (!redcode::os::EndWithParent()) {
        return 1;
    }
    std::string script;
    if (!redcode::os::ReadWholeFileNoThrow(argv[1], script)) {
        std::fprintf(stderr, "%s: cannot read \"%s\"\n", redcode::os::kBatchInterpreterName,
                     argv[1]);
        return 1;
    }

    std::size_t lineNumber = 0;
    for (const std::string_view line : redcode::os::SplitScriptLines(script)) {
        // The signal handler only sets a flag and kills the running program, so the flag is
        // checked before each line; otherwise the next line would still be started.
        // EndEverythingBeneath does not return.
        if (redcode::os::Ending()) {
            redcode::os::EndEverythingBeneath();
        }
        // Counted before parsing, so blank and skipped lines count too and messages give the
        // line's place in the script, from 1.
        ++lineNumber;
        const ScriptCommand command = redcode::os::ParseScriptLine(line);
        switch (command.kind) {
        case ScriptCommand::Kind::Blank:
            break;
        case ScriptCommand::Kind::Delete:
            // ParseScriptLine gives a Delete exactly one argument, so front() has an element.
            Delete(lineNumber, command.arguments.front());
            break;
        case ScriptCommand::Kind::Run:
            Run(lineNumber, command);
            break;
        case ScriptCommand::Kind::NotUnderstood:
            Complain(lineNumber, "not understood, skipped: " + std::string(line));
            break;
        }
    }
    // A signal during the last line finds no further turn of the loop to notice it.
    if (redcode::os::Ending()) {
        redcode::os::EndEverythingBeneath();
    }
    // Lines that failed or were skipped do not change the exit code; they are told only on the
    // error stream.
    return 0;
}
