// The common owner of descriptors, giving POSIX's int.
#pragma once

#include "os/owned_handle.h"

namespace redcode::os {

inline int Descriptor(const OwnedHandle& owned) {
    return static_cast<int>(owned.Get());
}

} // namespace redcode::os
