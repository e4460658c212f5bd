// The one owner of an open descriptor (POSIX) or handle (Windows): closed once, when it goes.
#pragma once

#include <cstdint>
#include <utility>

namespace redcode::os {

// Holds one descriptor or handle, or none, and closes it when it goes out of scope, is closed
// before, or is given another. Closing leaves the system's last error (errno, GetLastError) as
// it was, so that a failure can still be read after the handles of the failed step are gone.
class OwnedHandle {
public:
    // What holds nothing: no POSIX descriptor is negative, and Windows' INVALID_HANDLE_VALUE
    // is -1 as well.
    static constexpr std::intptr_t kNone = -1;

    OwnedHandle() = default;
    explicit OwnedHandle(std::intptr_t handle) : handle_(handle) {}
    ~OwnedHandle() { Close(); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept;
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    std::intptr_t Get() const { return handle_; }
    bool Valid() const { return handle_ != kNone; }
    void Close();

private:
    std::intptr_t handle_ = kNone;
};

} // namespace redcode::os
