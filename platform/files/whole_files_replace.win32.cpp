// Replacing a file's content on Windows: a flushed temporary file put in the old one's place.
#include "platform/files/whole_files_replace.win32.h"
#include "platform/files/file_errors.h"
#include "platform/files/whole_files.h"

#include <windows.h>

namespace platform {

namespace detail {

bool SystemReplaceFile(const char* replaced, const char* replacement) {
    return ReplaceFileA(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr) != FALSE;
}

ReplaceFileStep replaceFileStep = SystemReplaceFile;

} // namespace detail

namespace {

std::string FolderOf(const std::string& path) {
    const auto separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? std::string(".") : path.substr(0, separator + 1);
}

} // namespace

void ReplaceWholeFile(const std::string& path, std::string_view bytes) {
    // The old file must be writable and held by no one, as if it were opened to be cut.
    const HANDLE old = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool existed = old != INVALID_HANDLE_VALUE;
    if (!existed && GetLastError() != ERROR_FILE_NOT_FOUND)
        throw EFCreateError(path, SystemErrorText(GetLastError()));
    if (existed)
        CloseHandle(old);

    char temporary[MAX_PATH];
    if (GetTempFileNameA(FolderOf(path).c_str(), "red", 0, temporary) == 0)
        throw EFCreateError(path, SystemErrorText(GetLastError()));
    const HANDLE fresh = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (fresh == INVALID_HANDLE_VALUE) {
        const DWORD cause = GetLastError();
        DeleteFileA(temporary);
        throw EFCreateError(path, SystemErrorText(cause));
    }
    DWORD written = 0;
    bool ok = bytes.empty() || (WriteFile(fresh, bytes.data(), static_cast<DWORD>(bytes.size()),
                                          &written, nullptr) &&
                                written == bytes.size());
    ok = FlushFileBuffers(fresh) && ok;
    CloseHandle(fresh);

    // Replacing keeps the old file's attributes and security; a new file is simply moved.
    if (ok && (existed ? detail::replaceFileStep(path.c_str(), temporary)
                       : MoveFileExA(temporary, path.c_str(), MOVEFILE_WRITE_THROUGH)))
        return;
    const DWORD cause = GetLastError();
    const bool oldFileMovedAway =
        ok && existed &&
        (cause == ERROR_UNABLE_TO_MOVE_REPLACEMENT || cause == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    if (!oldFileMovedAway) {
        DeleteFileA(temporary); // the old file, if any, is untouched
        throw EWriteError();
    }
    // The old file has already been moved out of the way, and the new bytes exist only in the
    // temporary file: put it in place, or at least keep it, rather than lose both.
    if (!MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw EWriteError();
}

} // namespace platform
