// Reading a whole file into memory, and replacing a file's content without risking the old one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every byte of an existing file, read while others may go on reading and writing it: as many
// as its size promises, in one request where the system gives them all at once. EFOpenError
// when it cannot be opened; EReadError when fewer bytes arrive than its size promised.
std::string ReadWholeFile(const std::string& path);

// The same for a file that may not be there, such as a result another program may not have
// written: bytes gets every byte of the file, or nothing where the path names nothing or a
// folder. False when fewer bytes arrive than its size promised; EFOpenError when the file is
// there but cannot be opened. bytes is emptied first, whatever happens.
bool ReadWholeFileAbsentAsEmpty(const std::string& path, std::string& bytes);

// For a program that reports a failure rather than throwing: bytes gets what the file gives
// until its end, however long its size says it is, so that a pipe reads too. False when it
// cannot be opened (a folder included) or a read fails; no file error escapes.
bool ReadWholeFileNoThrow(const std::string& path, std::string& bytes);

// Gives the file at path exactly these bytes, or leaves it as it was. A file that cannot be
// written (read-only, held by another program, in a folder without rights) raises
// EFCreateError before anything changes. The bytes go to a new file in the same folder, are
// flushed, and only then take the old file's place, keeping its permissions. A symbolic link,
// or a chain of them, is followed to the file it names, which is replaced, or created when it
// does not exist yet; the link stays. Links that loop raise EFCreateError. When writing fails
// the new file is removed and EWriteError raised; should Windows fail after moving the old
// file away, the new file still takes its place, or stays beside it with EWriteError raised,
// so the bytes are never lost.
void ReplaceWholeFile(const std::string& path, std::string_view bytes);

} // namespace platform
