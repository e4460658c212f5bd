// Messages of the file errors, and the system's words for a failure.
#include "os/file_errors.h"

#include "os/native_files.h"
#include "os/system_error.h"

namespace {

// Verb "open", path "a.red" and reason "Permission denied." give: Cannot open file "a.red".
// Permission denied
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

namespace redcode::os {

// Keeps the number beside its text, which is trimmed so that it can end a longer message.
SystemError SystemErrorOf(unsigned long code) {
    return {code, TrimSystemErrorText(native::SystemMessage(code))};
}

} // namespace redcode::os

std::string TrimSystemErrorText(std::string text) {
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        // Compared as unsigned, since bytes of UTF-8 letters above 127 could be negative as char
        // and would be cut off as if they were blanks. "Denied.\r\n" becomes "Denied"; a text of
        // only dots and blanks becomes empty.
        if (last > ' ' && last != '.') {
            break;
        }
        text.pop_back();
    }
    return text;
}
