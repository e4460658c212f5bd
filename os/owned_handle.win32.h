// A Windows handle this scope owns, closed when it goes out of scope.
#pragma once

#include <utility>
#include <windows.h>

namespace redcode::os {

// Holds one handle, or none (INVALID_HANDLE_VALUE), and closes it when it goes out of scope or
// is closed before. Closing leaves the system's last error as it was, so that a failure can be
// read after the handles of the failed step are gone.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() { Close(); }
    OwnedHandle(OwnedHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        Reset(std::exchange(other.handle_, INVALID_HANDLE_VALUE));
        return *this;
    }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Close() { Reset(INVALID_HANDLE_VALUE); }
    // Takes another handle, closing the one held.
    void Reset(HANDLE handle) {
        if (valid()) {
            const DWORD error = GetLastError();
            CloseHandle(handle_);
            SetLastError(error);
        }
        handle_ = handle;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

} // namespace redcode::os
