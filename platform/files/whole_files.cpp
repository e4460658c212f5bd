// Reading a whole file into memory and writing one, on the platform's file services: one
// reader, three ways of taking a file that is absent or shorter than it said, and one writer.
#include "platform/files/whole_files.h"

#include "platform/files/file_errors.h"
#include "platform/files/files.h"

#include <limits>

namespace platform {

namespace {

constexpr std::size_t kUntilTheEnd = std::numeric_limits<std::size_t>::max();

// What one request asks for when the length is not known beforehand: a page, as a script is
// short.
constexpr std::size_t kRequestSize = 4096;

// Appends what an open file gives until its end, or until bytes holds `most`; a known length
// goes in one request, and more only when the system gives less. False when a request fails.
bool ReadUpTo(File& file, std::size_t most, std::string& bytes) {
    while (bytes.size() < most) {
        const std::size_t had = bytes.size();
        const std::size_t request = most == kUntilTheEnd ? kRequestSize : most - had;
        bytes.resize(had + request);
        const std::optional<std::size_t> got = file.Read(bytes.data() + had, request);
        bytes.resize(had + got.value_or(0));
        if (!got) {
            return false;
        }
        if (*got == 0) {
            break;
        }
    }
    return true;
}

// Whether all the bytes the file's size promised arrived.
bool ReadPromised(File& file, std::int64_t size, std::string& bytes) {
    return ReadUpTo(file, static_cast<std::size_t>(size), bytes) &&
           bytes.size() == static_cast<std::size_t>(size);
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
    File file = File::OpenForReading(path);
    const std::int64_t size = file.Size();
    std::string bytes;
    if (size < 0 || !ReadPromised(file, size, bytes)) {
        throw EReadError();
    }
    return bytes;
}

bool ReadWholeFileAbsentAsEmpty(const std::string& path, std::string& bytes) {
    bytes.clear();
    if (!FileExists(path)) {
        return true;
    }
    File file = File::OpenForReading(path);
    const std::int64_t size = file.Size();
    // A size the system cannot tell reads as an empty file.
    return size <= 0 || ReadPromised(file, size, bytes);
}

bool ReadWholeFileNoThrow(const std::string& path, std::string& bytes) {
    bytes.clear();
    try {
        File file = File::OpenStreamForReading(path);
        return ReadUpTo(file, kUntilTheEnd, bytes);
    } catch (const EFileError&) {
        return false;
    }
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    File file = File::CreateForWriting(path);
    if (bytes.empty()) {
        return true;
    }
    return file.Write(bytes.data(), bytes.size()) == bytes.size();
}

} // namespace platform
