// Messages of the file errors.
#include "os/file_errors.h"

namespace {

std::string FileErrorMessage(const char* verb, const std::string& path, const std::string& reason) {
    return std::string("Cannot ") + verb + " file \"" + path + "\". " + TrimSystemErrorText(reason);
}

} // namespace

EFCreateError::EFCreateError(const std::string& path, const std::string& systemReason)
    : EFileError(FileErrorMessage("create", path, systemReason)) {}

EFOpenError::EFOpenError(const std::string& path, const std::string& systemReason)
    : EFileError(FileErrorMessage("open", path, systemReason)) {}

EFDeleteError::EFDeleteError(const std::string& path, const std::string& systemReason)
    : EFileError(FileErrorMessage("delete", path, systemReason)) {}

std::string TrimSystemErrorText(std::string text) {
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        if (last > ' ' && last != '.') {
            break;
        }
        text.pop_back();
    }
    return text;
}
