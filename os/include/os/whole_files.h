// Reading a whole file into memory, writing one, and replacing a file's content without risking
// the old one.
#pragma once

#include <string>
#include <string_view>

namespace redcode::os {

// Every byte of an existing file, read to its end while others may go on reading and writing
// it; its size is taken as a hint only (a /proc file says 0, a /sys file a page), so that the
// text is what every text tool reads. EFOpenError when it cannot be opened, also for a folder
// and, without waiting for it, for a pipe, socket or device; EReadError when a read fails.
std::string ReadWholeFile(const std::string& path);

// The same for a file that may not be there, such as a result another program may not have
// written: bytes gets every byte of the file, or nothing where the path names nothing or a
// folder. False when fewer bytes arrive than its size promised; EFOpenError when the file is
// there but cannot be opened, or is a pipe, socket or device, which no result is. bytes is
// emptied first, whatever happens.
bool ReadWholeFileAbsentAsEmpty(const std::string& path, std::string& bytes);

// For a program that reports a failure rather than throwing: bytes gets what the file gives
// until its end, however long its size says it is, so that a pipe or device reads too, a named
// pipe once a writer comes. False when it cannot be opened (a folder included) or a read
// fails; no file error escapes.
bool ReadWholeFileNoThrow(const std::string& path, std::string& bytes);

// Creates the file at path, or empties an existing one, and writes the bytes: a work file of
// our own, written while nobody else holds it (File::CreateForWriting, whose EFCreateError it
// raises). Where not every byte can be written, as on a full disk, the file is removed again,
// so that no part of the text is taken for the whole, and EFCreateError gives the system's
// reason. Unlike ReplaceWholeFile the old content is gone before the new is written.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// Gives the file at path exactly these bytes, or leaves it as it was. A file that cannot be
// written (read-only, held by another program, a pipe, socket or device, in a folder without
// rights where it does not exist yet) raises EFCreateError before anything changes. The bytes
// go to a new file in the same folder, are flushed, and only then take the old file's place,
// where the new file is one nobody could tell from the old: the old has no other name (hard
// link), and the new can be made in its folder with its owner, group, permissions and extended
// attributes (an ACL among them). Otherwise the old file is rewritten in place, its new length
// reserved first, so that a full disk still fails before its old bytes are touched. A symbolic
// link, or a chain of them, is followed to the file it names, which is written, or created
// when it does not exist yet, with the umask's permissions; the link stays. Links that loop
// raise EFCreateError. When writing fails the new file is removed and EWriteError raised;
// should Windows fail after moving the old file away, the new file still takes its place, or
// stays beside it with EWriteError raised, so the bytes are never lost.
void ReplaceWholeFile(const std::string& path, std::string_view bytes);

// Name of the copy of a file's old bytes that a save keeps while it rewrites the file in place,
// so that a save cut off by a kill or a power cut leaves the whole old text somewhere: the file's
// name followed by ".before-save", and by "-2", "-3" and so on where that name is taken (by a
// copy an earlier cut-off save left, which is never overwritten). attempt counts from 1.
std::string BeforeSaveCopyName(const std::string& fileName, int attempt);

// How many names BeforeSaveCopyName offers in one folder before the save gives up on it.
inline constexpr int kBeforeSaveCopyAttempts = 100;

} // namespace redcode::os
