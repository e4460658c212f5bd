// Reading a whole file into memory, on the platform's file services.
#include "platform/files/whole_files.h"

#include "platform/files/file_errors.h"
#include "platform/files/files.h"

namespace platform {

std::string ReadWholeFile(const std::string& path) {
    File file = File::OpenForReading(path);
    const std::int64_t size = file.Size();
    if (size < 0)
        throw EReadError();
    if (size == 0)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (file.Read(bytes.data(), bytes.size()) != bytes.size())
        throw EReadError();
    return bytes;
}

} // namespace platform
