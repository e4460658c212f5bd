// Fuzzes the POSIX command interpreter's reading of script lines: never a crash, and nothing but
// deleting one named file or starting a program by bare name with its arguments.
#include "os/batch_interpreter.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using redcode::os::ScriptCommand;
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    for (const std::string_view line : redcode::os::SplitScriptLines(script)) {
        const ScriptCommand command = redcode::os::ParseScriptLine(line);
        switch (command.kind) {
        case ScriptCommand::Kind::Blank:
        case ScriptCommand::Kind::NotUnderstood:
            if (!command.program.empty() || !command.arguments.empty() || command.errorFile) {
                std::abort();
            }
            break;
        case ScriptCommand::Kind::Delete:
            if (command.arguments.size() != 1 || command.arguments[0].empty() ||
                !command.program.empty() || command.errorFile) {
                std::abort();
            }
            break;
        case ScriptCommand::Kind::Run:
            // A bare name: never a path, so only the working folder and PATH are searched.
            if (command.program.empty() || command.program.find('/') != std::string::npos ||
                (command.errorFile && command.errorFile->empty())) {
                std::abort();
            }
            break;
        }
    }
    return 0;
}
