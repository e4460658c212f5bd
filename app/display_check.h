// Starting without a display: one plain line on stderr and an error status, not Qt's report.
#pragma once

#include <string>

// Why no window could be opened here, or empty when a display seems to be available. Asks
// only the environment, so it runs before the application object exists.
std::string MissingDisplay();

// The line printed for that reason.
std::string LineForMissingDisplay(const std::string& reason);

// While it lives, Qt's messages are held back. If Qt then gives up because no platform
// could be started, the first message it held (the most specific one) is printed as one line
// and the process ends with status 1. Passed() lets the held messages out as usual.
class PlatformStartGuard {
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

    void Passed();
};
