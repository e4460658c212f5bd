// Reading a whole file into memory, and replacing a file's content without risking the old one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every byte of an existing file, read in one request while others may go on reading and
// writing it. EFOpenError when it cannot be opened; EReadError when fewer bytes arrive than
// its size promised.
std::string ReadWholeFile(const std::string& path);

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
