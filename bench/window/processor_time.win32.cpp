// The processor time this process has used so far, from GetProcessTimes: Windows's clock()
// counts wall time since the start instead.
#include "processor_time.h"

#include <windows.h>

namespace {

double Milliseconds(const FILETIME& time) {
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 10000.0; // 100-nanosecond ticks
}

} // namespace

double ProcessorMilliseconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        return 0;
    }
    return Milliseconds(kernel) + Milliseconds(user);
}
