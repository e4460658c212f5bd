// The two primitives each platform's files.*.cpp supplies to the rest of the file code.
#pragma once

#include <cstdint>
#include <string>

namespace redcode::os::native {

// Closes a descriptor (POSIX) or handle (Windows), leaving errno or the last error as it was.
void CloseHandleKeepingError(std::intptr_t handle);

// The system's own words for an error code (errno's, GetLastError's), untrimmed: the reason a
// file error gives, which trims it.
std::string SystemMessage(unsigned long code);

} // namespace redcode::os::native
