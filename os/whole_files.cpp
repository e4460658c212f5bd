// Reading a whole file into memory and writing one, on the platform's file services: one
// reader, three ways of taking a file that is absent or shorter than it said, and one writer.
#include "os/whole_files.h"

#include "os/file_errors.h"
#include "os/files.h"
#include "os/native_files.h"

#include <limits>

namespace redcode::os {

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
        const Result<std::size_t> got = file.Read(bytes.data() + had, request);
        bytes.resize(had + (got.Ok() ? got.Value() : 0));
        if (!got.Ok()) {
            return false;
        }
        if (got.Value() == 0) {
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
    // The size is only a hint: a /proc file says 0 and a /sys file a page, whatever they hold,
    // and a file may grow meanwhile. It saves copies in the usual case, where it is right.
    const std::int64_t size = file.Size();
    std::string bytes;
    if (size > 0) {
        bytes.reserve(static_cast<std::size_t>(size));
    }
    if (!ReadUpTo(file, size > 0 ? static_cast<std::size_t>(size) : 0, bytes)) {
        throw EReadError();
    }
    // The end is found with a small request of its own, so that a right size never makes the
    // whole text move to a larger buffer.
    char more[kRequestSize];
    for (;;) {
        const Result<std::size_t> got = file.Read(more, sizeof more);
        if (!got.Ok()) {
            throw EReadError();
        }
        if (got.Value() == 0) {
            return bytes;
        }
        bytes.append(more, got.Value());
    }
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

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    Failure failure;
    {
        File file = File::CreateForWriting(path);
        failure = file.WriteAll(bytes.data(), bytes.size());
    }
    if (!failure) {
        return;
    }
    // A part of the text must not stay behind to be taken for all of it. Where even that fails,
    // the reason the user needs is still the write's.
    try {
        RemoveFileIfPresent(path);
    } catch (const EFileError&) {
    }
    throw EFCreateError(path, failure->reason);
}

std::string BeforeSaveCopyName(const std::string& fileName, int attempt) {
    std::string name = fileName + ".before-save";
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    return name;
}

} // namespace redcode::os
