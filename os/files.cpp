// A File's ownership of its handle, the same on every platform: moving it and closing it once.
#include "os/files.h"

#include "os/native_files.h"

namespace redcode::os {

File::File(File&& other) noexcept : handle_(other.handle_) {
    other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = kNoHandle;
    }
    return *this;
}

File::~File() {
    Close();
}

void File::Close() {
    if (handle_ != kNoHandle) {
        native::CloseFileHandle(handle_);
    }
    handle_ = kNoHandle;
}

} // namespace redcode::os
