// The common owner of handles, taking and giving Windows' HANDLE.
#pragma once

#include "os/owned_handle.h"

#include <windows.h>

namespace redcode::os {

// Owns what a call returned: some calls fail with INVALID_HANDLE_VALUE, others with NULL, and
// neither is a handle to close.
inline OwnedHandle Owned(HANDLE handle) {
    return OwnedHandle(handle == nullptr ? OwnedHandle::kNone
                                         : reinterpret_cast<std::intptr_t>(handle));
}

inline HANDLE Handle(const OwnedHandle& owned) {
    return reinterpret_cast<HANDLE>(owned.Get());
}

} // namespace redcode::os
