// File services of the platform: program and work folders, existence test, and files opened
// for one job.
#pragma once

#include "os/owned_handle.h"
#include "os/system_error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace redcode::os {

// Folder of the running executable, ending with its separator ("/" or "\").
std::string ProgramFolder();

// True when path can stand between the double quotes of a line of the compile script, which
// has no way to write a quote or a line break inside them: a quote would end them early, a line
// break the line, and the script's lines would then name other files. Windows allows neither in
// a name; POSIX allows both.
inline bool FitsInScriptQuotes(const std::string& path) {
    return path.find_first_of("\"\r\n") == std::string::npos;
}

// The bytes that spell folder (which ends with its separator) in the compile script so that the
// platform's command interpreter reads back folder itself. Windows' reads a batch file in its
// console's code page, the OEM one, not the UTF-8 our paths are in: the folder is spelt in the
// OEM code page, or by its short name where one of its characters has no place there.
// Empty when no spelling reaches it. On POSIX the folder as it is.
std::string InterpreterSpelling(const std::string& folder);

// Folder for a compile's work files, ending with its separator: the program's own folder
// where a file can be created in it (found by trying) and its path fits in the script's
// quotes, unless the Windows installer installed the program there (an "installed.txt" beside
// it); elsewhere a folder of the user's own, made when it is chosen. On POSIX the first of
// $XDG_RUNTIME_DIR/tarnwicks-redcode-editor/, $XDG_CACHE_HOME/tarnwicks-redcode-editor/,
// $HOME/.cache/tarnwicks-redcode-editor/ and the same under the home of the user database that
// can be used: a real folder, not a link, of the user's own and mode 0700. On Windows
// %LOCALAPPDATA%\Tarnwick's Redcode Editor\ (the known folder). Where none can be used, the
// last one tried and why not: the first work file's create error would only say that the file
// cannot be made in it.
struct WorkFolderChoice {
    std::string folder;
    Failure
        problem; // why the folder cannot be used, in the system's words or ours; none when it can
};
WorkFolderChoice ChooseWorkFolder(const std::string& programFolder);
inline std::string WorkFolderFor(const std::string& programFolder) {
    return ChooseWorkFolder(programFolder).folder;
}

// True when the path names something that exists and is not a folder.
bool FileExists(const std::string& path);

// Removes the file at path, so that nothing from an earlier run can be read back in its place.
// True when the name is free: the file is gone or was absent. False when a folder of that name
// stands there, which is left alone, never emptied. Throws EFDeleteError when a file stays
// there, as one another program holds open.
bool RemoveFileIfPresent(const std::string& path);

#ifdef _WIN32
// On Windows a path is held in UTF-8, which spells every name the system can hold, and handed
// to the system's wide functions in UTF-16; the ANSI code page would turn the letters it lacks
// into look-alikes or '?', naming another file or none. Bytes that are not UTF-8 give an empty
// path, which names no file.
std::wstring WidePath(const std::string& path);
std::string Utf8Path(const std::wstring& path);
#endif

// A file open for one operation, closed when it goes out of scope.
class File {
public:
    // Creates the file or cuts an existing one to length 0, for reading and writing, shared with
    // nobody while open. Throws EFCreateError when that is not possible, also when another
    // handle holds the file, and on POSIX when the name is a symbolic link.
    static File CreateForWriting(const std::string& path);

    // Opens an existing file read-only, letting others read and write it meanwhile. Throws
    // EFOpenError, also for a folder and, without waiting for it, for anything that is not a
    // regular file: a pipe, socket or device, whose bytes are no file's content.
    static File OpenForReading(const std::string& path);

    // The same for a stream as well: a pipe or device opens too, a named pipe once a writer
    // comes. A folder still raises EFOpenError.
    static File OpenStreamForReading(const std::string& path);

    File(File&& other) noexcept = default;
    File& operator=(File&& other) noexcept = default;

    // Length in bytes, or -1 when it cannot be told.
    std::int64_t Size() const;

    // Writes every byte, in as many requests as the system needs. Nothing when all were
    // written; otherwise why the request that failed did, as for a full disk, a request that
    // writes nothing counting as one.
    Failure WriteAll(const void* data, std::size_t count);

    // One read request: the number of bytes read, 0 at the end of the file, or why it failed.
    Result<std::size_t> Read(void* data, std::size_t count);

private:
    explicit File(OwnedHandle handle) : handle_(std::move(handle)) {}

    OwnedHandle handle_;
};

} // namespace redcode::os
