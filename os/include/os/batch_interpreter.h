// The compile script's language on POSIX: the lines our own command interpreter understands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace redcode::os {

// File name of the interpreter executable, which lives beside the running program.
inline constexpr const char* kBatchInterpreterName = "redcode-cmd";

// One line of a script, as the interpreter will carry it out.
struct ScriptCommand {
    enum class Kind {
        Blank,         // nothing to do
        Delete,        // del "path": remove one file; an absent one is no error
        Run,           // a program by bare name with its arguments
        NotUnderstood, // anything else: reported and skipped
    };
    Kind kind = Kind::Blank;
    std::string program;                  // Run: the bare name to search for
    std::vector<std::string> arguments;   // Delete: the path; Run: the program's arguments
    std::optional<std::string> errorFile; // Run: target of "2>"
};

// Splits a script into its lines, each ended by CR LF or LF; the last may have no ending.
std::vector<std::string_view> SplitScriptLines(std::string_view script);

// Reads one line as a batch file's is read: first each "%%" as one '%' (a single '%', which would
// name a variable, is not understood), then words split at blanks and tabs outside double
// quotes, quotes removed.
ScriptCommand ParseScriptLine(std::string_view line);

} // namespace redcode::os
