// The owner of a descriptor or handle, the same on every platform: moving it and closing it once.
#include "os/owned_handle.h"

#include "os/native_files.h"

namespace redcode::os {

OwnedHandle& OwnedHandle::operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

void OwnedHandle::Close() {
    if (handle_ != kNone) {
        native::CloseHandleKeepingError(handle_);
    }
    handle_ = kNone;
}

} // namespace redcode::os
