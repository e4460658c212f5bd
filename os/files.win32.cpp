// File services on Windows: CreateFileW with its share modes, GetFileAttributesW,
// GetModuleFileNameW, our UTF-8 paths in UTF-16, and the code page cmd.exe reads scripts in.
#include "os/files.h"

#include "native_handle.win32.h"
#include "os/device_names.h"
#include "os/file_errors.h"
#include "os/native_files.h"

#include <algorithm>
#include <optional>
#include <string>
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace redcode::os {

namespace {

std::optional<std::wstring> WideFrom(const std::string& text, UINT codePage) {
    if (text.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(text.size());
    const int length =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length == 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

// Nothing where a character has no place in the code page: a stand-in such as '?' or a
// look-alike would name another file.
std::optional<std::string> InCodePage(const std::wstring& text, UINT codePage) {
    if (text.empty()) {
        return std::string();
    }
    // UTF-8 has a place for every character but a lone half of a surrogate pair; it takes
    // neither the best-fit flag nor the report.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL replaced = FALSE;
    BOOL* const report = utf8 ? nullptr : &replaced;
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, report);
    if (length == 0 || replaced) {
        return std::nullopt;
    }
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), size, narrow.data(), length, nullptr, report);
    return narrow;
}

// The short name of path's folder, which must exist, and path's own name after it, in the code
// page; empty when that does not fit in it either.
std::string ShortSpelling(const std::wstring& path, UINT codePage) {
    const auto separator = path.find_last_of(L"\\/:");
    const std::wstring folder = path.substr(0, separator + 1);
    std::wstring shortFolder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetShortPathNameW(folder.c_str(), shortFolder.data(),
                                               static_cast<DWORD>(shortFolder.size()));
        if (length == 0) {
            return std::string();
        }
        if (length < shortFolder.size()) {
            shortFolder.resize(length);
            break;
        }
        shortFolder.resize(length);
    }
    return InCodePage(shortFolder + path.substr(separator + 1), codePage).value_or(std::string());
}

} // namespace

std::string ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::string();
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto separator = path.find_last_of(L"\\:");
    return separator == std::wstring::npos ? std::string()
                                           : Utf8Path(path.substr(0, separator + 1));
}

std::wstring WidePath(const std::string& path) {
    return WideFrom(path, CP_UTF8).value_or(std::wstring());
}

std::string Utf8Path(const std::wstring& path) {
    return InCodePage(path, CP_UTF8).value_or(std::string());
}

std::string InterpreterSpelling(const std::string& folder) {
    const std::wstring wide = WidePath(folder);
    if (wide.empty()) {
        return std::string();
    }
    // The code page a new console starts with, in which cmd.exe reads the script.
    const UINT console = GetOEMCP();
    if (std::optional<std::string> spelt = InCodePage(wide, console)) {
        return *std::move(spelt);
    }
    return ShortSpelling(wide, console);
}

namespace {

// Named as the program is named in the Start menu and in Apps & features.
constexpr wchar_t kUserWorkFolderName[] = L"Tarnwick's Redcode Editor";

// The installer puts this file beside the program it installs. Uninstalling removes the
// installer's files and then their folder, which a file of a user's would keep.
constexpr char kInstalledMarkerName[] = "installed.txt";

// Made and gone again: the folder takes new files from this user.
bool CanCreateFileIn(const std::string& folder) {
    const std::wstring probe =
        WidePath(folder) + L".work-folder-probe-" + std::to_wstring(GetCurrentProcessId());
    return Owned(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr))
        .Valid();
}

// The user's local application data, the known folder rather than the variable, which a
// session may lack or point elsewhere; empty when the system cannot tell.
std::wstring LocalAppDataFolder() {
    wchar_t* path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path))) {
        folder = path;
    }
    CoTaskMemFree(path);
    return folder;
}

} // namespace

// The work files stay beside the program where the zip was unpacked, somewhere its user may
// write; a copy the installer installed, or one in a folder its user may not write, hands them
// to a folder of the user's own. One made by someone else through a link is not taken. A folder
// that cannot be made shows in the create error of the first work file.
WorkFolderChoice ChooseWorkFolder(const std::string& programFolder) {
    if (!FileExists(programFolder + kInstalledMarkerName) && FitsInScriptQuotes(programFolder) &&
        CanCreateFileIn(programFolder)) {
        return {programFolder, {}};
    }
    const std::wstring base = LocalAppDataFolder();
    if (base.empty()) {
        return {programFolder, {}};
    }
    const std::wstring folder = base + L"\\" + kUserWorkFolderName;
    CreateDirectoryW(folder.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return {Utf8Path(folder + L"\\"), OurError(kNotAFolderOfTheUsersOwnReason)};
    }
    return {Utf8Path(folder + L"\\"), {}};
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool RemoveFileIfPresent(const std::string& path) {
    if (DeleteFileW(WidePath(path).c_str())) {
        return true;
    }
    const DWORD cause = GetLastError();
    if (cause == ERROR_FILE_NOT_FOUND || cause == ERROR_PATH_NOT_FOUND) {
        return true;
    }
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    throw EFDeleteError(path, native::SystemMessage(cause));
}

File File::CreateForWriting(const std::string& path) {
    const HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw EFCreateError(path, native::SystemMessage(GetLastError()));
    }
    return File(Owned(handle));
}

File File::OpenForReading(const std::string& path) {
    // NUL, CON, COM1 or \\.\pipe\name open as readily as a file, but give no file's content,
    // and opening them already connects or takes the device.
    if (NamesWindowsDevice(path)) {
        throw EFOpenError(path, kNotARegularFileReason);
    }
    File file = OpenStreamForReading(path);
    // The last guard, for anything else that is no file on a disk.
    if (GetFileType(Handle(file.handle_)) != FILE_TYPE_DISK) {
        throw EFOpenError(path, kNotARegularFileReason);
    }
    return file;
}

File File::OpenStreamForReading(const std::string& path) {
    const HANDLE handle =
        CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw EFOpenError(path, native::SystemMessage(GetLastError()));
    }
    return File(Owned(handle));
}

std::int64_t File::Size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(Handle(handle_), &size)) {
        return -1;
    }
    return size.QuadPart;
}

Failure File::WriteAll(const void* data, std::size_t count) {
    const auto* next = static_cast<const char*>(data);
    while (count > 0) {
        // One request takes at most what a DWORD counts.
        const auto request = static_cast<DWORD>(std::min<std::size_t>(count, 0x40000000));
        DWORD written = 0;
        if (!WriteFile(Handle(handle_), next, request, &written, nullptr)) {
            return LastSystemError();
        }
        if (written == 0) {
            return SystemErrorOf(ERROR_DISK_FULL);
        }
        next += written;
        count -= written;
    }
    return std::nullopt;
}

Result<std::size_t> File::Read(void* data, std::size_t count) {
    DWORD got = 0;
    if (!ReadFile(Handle(handle_), data, static_cast<DWORD>(count), &got, nullptr)) {
        return LastSystemError();
    }
    return std::size_t{got};
}

namespace native {

void CloseHandleKeepingError(std::intptr_t handle) {
    const DWORD error = GetLastError();
    CloseHandle(reinterpret_cast<HANDLE>(handle));
    SetLastError(error);
}

// In UTF-8, as the paths the message is shown with.
std::string SystemMessage(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
            FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = length != 0 && text != nullptr
                             ? InCodePage(std::wstring(text, length), CP_UTF8).value_or("")
                             : std::string();
    LocalFree(text);
    return result;
}

} // namespace native

SystemError LastSystemError() {
    return SystemErrorOf(GetLastError());
}

} // namespace redcode::os
