// Whether a display can be expected: a Windows session always has one.
#include "display_check.h"

std::string MissingDisplay() {
    return {};
}
