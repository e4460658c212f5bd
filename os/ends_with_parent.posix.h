// The compile script's processes end with the program that started the interpreter: an editor
// that is killed, crashes or is ended with its session takes its compile with it.
#pragma once

#include <sys/types.h>

namespace redcode::os {

// Makes the interpreter end with its parent: the parent's end sends it SIGTERM, as do a
// session's end and kill, and every process started beneath it stays its own to end, even
// one whose parent ends first or that makes a process group of its own. False when the parent
// has already ended, and the script is not to be run.
bool EndWithParent();

// The program a line started and is being waited for: an ending signal kills it at once.
void SetRunningProgram(pid_t child);

// True once an ending signal came: nothing more is started.
bool Ending();

// Kills every process still running beneath the interpreter and waits for each, then ends the
// interpreter as the signal asked.
[[noreturn]] void EndEverythingBeneath();

} // namespace redcode::os
