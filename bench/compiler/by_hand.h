// The work of one compile done without the driver, for comparison: by the platform's command
// interpreter, and by a bare start of pmarsw95 alone.
#pragma once

#include <string>

namespace bench {

// Makes pmarsw95 (and the assembler behind it) findable by bare name for this process and its
// children.
void PutPmarsw95OnPath();

// What the interpreter is called in the table: "shell" or "cmd /c".
const char* ByHandName();

// Deletes OUT and ERR, then runs pmarsw95 IN -W OUT 2> ERR, all by one interpreter, and waits.
void CompileByHand(const std::string& in, const std::string& out, const std::string& err);

// Starts pmarsw95 IN -W OUT with its error stream to ERR and waits.
void BareSpawn(const std::string& in, const std::string& out, const std::string& err);

} // namespace bench
