// Replacing a file's content on Windows: a flushed temporary file put in the old one's place
// where the old file has no other name and its folder takes the new one, the old file
// rewritten in place elsewhere.
#include "platform/files/whole_files_replace.win32.h"
#include "platform/files/device_names.h"
#include "platform/files/file_errors.h"
#include "platform/files/files.h"
#include "platform/files/native_files.h"
#include "platform/files/owned_handle.win32.h"
#include "platform/files/whole_files.h"

#include <windows.h>

namespace platform {

namespace detail {

bool SystemReplaceFile(const std::wstring& replaced, const std::wstring& replacement) {
    return ReplaceFileW(replaced.c_str(), replacement.c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != FALSE;
}

ReplaceFileStep replaceFileStep = SystemReplaceFile;

} // namespace detail

namespace {

std::wstring FolderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator + 1);
}

// Where the system's own resolution of links took an open file, as an ordinary path; empty
// when it cannot tell.
std::wstring FinalPathOf(HANDLE file) {
    std::wstring final(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= final.size())
        return {};
    final.resize(length);
    // The answer comes as \\?\C:\... or \\?\UNC\server\...; the calls below take the usual
    // form, which keeps the usual length limit.
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + final.substr(8);
    if (final.rfind(L"\\\\?\\", 0) == 0)
        return final.substr(4);
    return final;
}

bool IsDiskFull(DWORD error) {
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
           error == ERROR_FILE_TOO_LARGE;
}

// Writes the bytes over the old file's own, keeping it and so every name, owner and right it
// has. The room for the new length is reserved first, so that a full disk refuses the save
// before a byte of the old text is touched; a file system that cannot reserve goes on, where
// only a disk that fills meanwhile could cut the write short.
void RewriteInPlace(HANDLE file, LONGLONG oldSize, std::string_view bytes) {
    const auto newSize = static_cast<LONGLONG>(bytes.size());
    if (newSize > oldSize) {
        FILE_ALLOCATION_INFO room{};
        room.AllocationSize.QuadPart = newSize;
        if (!SetFileInformationByHandle(file, FileAllocationInfo, &room, sizeof room) &&
            IsDiskFull(GetLastError()))
            throw EWriteError();
    }
    LARGE_INTEGER position{};
    DWORD written = 0;
    bool ok = SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
              (bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                                           &written, nullptr) &&
                                 written == bytes.size()));
    position.QuadPart = newSize;
    ok = ok && SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && SetEndOfFile(file) &&
         FlushFileBuffers(file);
    if (!ok)
        throw EWriteError();
}

} // namespace

void ReplaceWholeFile(const std::string& path, std::string_view bytes) {
    // NUL, CON, COM1 or \\.\pipe\name hold no file's bytes, and opening them already
    // connects or takes the device.
    if (NamesWindowsDevice(path))
        throw EFCreateError(path, kNotARegularFileReason);
    const std::wstring widePath = WidePath(path);
    // The old file must be writable and held by no one, as if it were opened to be cut.
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    const bool throughLink =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    OwnedHandle old(CreateFileW(widePath.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool existed = old.valid();
    if (!existed && throughLink && GetLastError() == ERROR_FILE_NOT_FOUND) {
        // A link to a file that does not exist yet: the file is to be made where the link
        // points, as a plain open for writing would make it. Made for a moment, it tells where
        // that is, and goes again when closed.
        old.Reset(CreateFileW(widePath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    }
    if (!old.valid() && GetLastError() != ERROR_FILE_NOT_FOUND)
        throw EFCreateError(path, native::SystemMessage(GetLastError()));
    BY_HANDLE_FILE_INFORMATION oldFile{};
    if (existed) {
        // The last guard, for anything else that is no file on a disk.
        if (GetFileType(old.get()) != FILE_TYPE_DISK)
            throw EFCreateError(path, kNotARegularFileReason);
        if (!GetFileInformationByHandle(old.get(), &oldFile))
            throw EFCreateError(path, native::SystemMessage(GetLastError()));
    }
    const LONGLONG oldSize =
        (static_cast<LONGLONG>(oldFile.nFileSizeHigh) << 32) | oldFile.nFileSizeLow;
    // A new file in place of one with other names would leave them the old text.
    if (existed && oldFile.nNumberOfLinks > 1) {
        RewriteInPlace(old.get(), oldSize, bytes);
        return;
    }
    // Through a link the new file goes beside the file it names and takes that file's place:
    // put in the link's place, it would replace the link.
    std::wstring target = widePath;
    if (old.valid() && throughLink) {
        target = FinalPathOf(old.get());
        if (target.empty())
            throw EFCreateError(path, native::SystemMessage(GetLastError()));
    }

    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(FolderOf(target).c_str(), L"red", 0, temporary) == 0) {
        // A folder that takes no new file: its file can still be written where it is.
        if (existed) {
            RewriteInPlace(old.get(), oldSize, bytes);
            return;
        }
        throw EFCreateError(path, native::SystemMessage(GetLastError()));
    }
    old.Close();
    const HANDLE fresh = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (fresh == INVALID_HANDLE_VALUE) {
        const DWORD cause = GetLastError();
        DeleteFileW(temporary);
        throw EFCreateError(path, native::SystemMessage(cause));
    }
    DWORD written = 0;
    bool ok = bytes.empty() || (WriteFile(fresh, bytes.data(), static_cast<DWORD>(bytes.size()),
                                          &written, nullptr) &&
                                written == bytes.size());
    ok = FlushFileBuffers(fresh) && ok;
    CloseHandle(fresh);
    if (!ok) {
        DeleteFileW(temporary); // the old file, if any, is untouched
        throw EWriteError();
    }

    // Replacing keeps the old file's attributes and security; a new file is simply moved.
    if (existed ? detail::replaceFileStep(target, temporary)
                : MoveFileExW(temporary, target.c_str(), MOVEFILE_WRITE_THROUGH))
        return;
    const DWORD cause = GetLastError();
    const bool oldFileMovedAway = existed && (cause == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                                              cause == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    if (!oldFileMovedAway) {
        // The new bytes were all written: the file's place was refused (the file became
        // read-only or another program took it meanwhile), which the system can say why.
        DeleteFileW(temporary); // the old file, if any, is untouched
        if (IsDiskFull(cause))
            throw EWriteError();
        throw EFCreateError(path, native::SystemMessage(cause));
    }
    // The old file has already been moved out of the way, and the new bytes exist only in the
    // temporary file: put it in place, or at least keep it, rather than lose both.
    if (!MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw EWriteError();
}

} // namespace platform
