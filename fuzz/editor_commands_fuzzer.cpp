// Fuzzes the editor core with a byte string read as commands over two cores: never a crash,
// after every command the caret, the anchor and the lines hold, and undoing everything gives
// back the text of the last whole-text replace or load, redoing everything the end again.
#include "test_support/command_driver.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using redcode::test_support::CommandBytes;
using redcode::test_support::CommandDriver;
using redcode::test_support::CommandsPerRun;

namespace {

void failIf(const std::string& fault) {
    if (fault.empty()) {
        return;
    }
    std::fprintf(stderr, "%s\n", fault.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CommandDriver driver;
    CommandBytes in(data, size);
    for (int count = 0; count < CommandsPerRun && in.more(); ++count) {
        driver.runNext(in);
        failIf(driver.pane(0).checkInvariants());
        failIf(driver.pane(1).checkInvariants());
    }
    failIf(driver.historyFault());
    return 0;
}
