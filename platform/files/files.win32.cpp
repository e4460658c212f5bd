// File services on Windows: CreateFileA with its share modes, GetFileAttributesA,
// GetModuleFileNameA.
#include "platform/files/files.h"

#include "platform/files/device_names.h"
#include "platform/files/file_errors.h"
#include "platform/files/native_files.h"

#include <windows.h>

namespace platform {

namespace {

HANDLE Native(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

std::string ProgramFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::string();
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto separator = path.find_last_of("\\:");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// The work files stay beside the program, as the zip is unpacked where its user may write.
std::string WorkFolderFor(const std::string& programFolder) {
    return programFolder;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

File File::CreateForWriting(const std::string& path) {
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw EFCreateError(path, SystemErrorText(GetLastError()));
    return File(reinterpret_cast<std::intptr_t>(handle));
}

File File::OpenForReading(const std::string& path) {
    // NUL, CON, COM1 or \\.\pipe\name open as readily as a file, but give no file's content,
    // and opening them already connects or takes the device.
    if (NamesWindowsDevice(path))
        throw EFOpenError(path, kNotARegularFileReason);
    File file = OpenStreamForReading(path);
    // The last guard, for anything else that is no file on a disk.
    if (GetFileType(Native(file.handle_)) != FILE_TYPE_DISK)
        throw EFOpenError(path, kNotARegularFileReason);
    return file;
}

File File::OpenStreamForReading(const std::string& path) {
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw EFOpenError(path, SystemErrorText(GetLastError()));
    return File(reinterpret_cast<std::intptr_t>(handle));
}

std::int64_t File::Size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(Native(handle_), &size))
        return -1;
    return size.QuadPart;
}

std::size_t File::Write(const void* data, std::size_t count) {
    DWORD written = 0;
    if (!WriteFile(Native(handle_), data, static_cast<DWORD>(count), &written, nullptr))
        return 0;
    return written;
}

std::optional<std::size_t> File::Read(void* data, std::size_t count) {
    DWORD got = 0;
    if (!ReadFile(Native(handle_), data, static_cast<DWORD>(count), &got, nullptr))
        return std::nullopt;
    return got;
}

namespace native {

void CloseFileHandle(std::intptr_t handle) {
    CloseHandle(Native(handle));
}

std::string SystemMessage(unsigned long code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
            FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length != 0 && text != nullptr ? std::string(text, length) : std::string();
    LocalFree(text);
    return result;
}

} // namespace native

} // namespace platform
