// The file errors that commands raise and the message loop shows: create, open and stream errors.
#pragma once

#include <stdexcept>
#include <string>

// Base of every error raised while working with a file; its message is shown as it stands.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Cannot create file "%s". %s": the file could not be created or emptied for writing.
class EFCreateError : public EFileError {
public:
    EFCreateError(const std::string& path, const std::string& systemReason);
};

// "Cannot open file "%s". %s": an existing file could not be opened for reading.
class EFOpenError : public EFileError {
public:
    EFOpenError(const std::string& path, const std::string& systemReason);
};

// "Cannot delete file "%s". %s": a file left by an earlier run could not be removed, as when
// another program holds it open.
class EFDeleteError : public EFileError {
public:
    EFDeleteError(const std::string& path, const std::string& systemReason);
};

// "Stream read error": fewer bytes could be read than the file's size promised.
class EReadError : public EFileError {
public:
    EReadError() : EFileError("Stream read error") {}
};

// "Stream write error": the bytes could not all be written and flushed.
class EWriteError : public EFileError {
public:
    EWriteError() : EFileError("Stream write error") {}
};

// The reason a file error gives for a path that names a pipe, socket or device where a file is
// wanted: no system has words of its own for that.
inline constexpr char kNotARegularFileReason[] = "Not a regular file";

// The reasons a work folder of the user's own is refused: one that is a link, not a folder, or
// another user's; and none at all, where the session names no place for it.
inline constexpr char kNotAFolderOfTheUsersOwnReason[] = "Not a folder of the user's own";
inline constexpr char kNoUserFolderReason[] = "No folder of the user's own can be found";

// Removes trailing blanks, control characters and full stops from a system's error text
// (redcode::os::native::SystemMessage), which tends to end in ".\r\n".
std::string TrimSystemErrorText(std::string text);
