// The processor time this process has used so far, from the C library's clock.
#include "processor_time.h"

#include <ctime>

double ProcessorMilliseconds() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}
