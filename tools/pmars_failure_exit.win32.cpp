// Linked into pmars.exe: a failed overflow check or a fault ends it at once with its status.
#include <windows.h>

#include <string_view>

namespace {

// The hidden console would swallow what MinGW's own check handlers print, and their trap would
// bring up a crash dialog that nobody sees: the message goes to the error stream, as Linux's C
// library prints it, and the program ends with the status Windows gives a failed security check.
[[noreturn]] void EndAfterFailedCheck(std::string_view message) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message.data(), static_cast<DWORD>(message.size()),
              &written, nullptr);
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    ExitProcess(STATUS_STACK_BUFFER_OVERRUN); // not reached: terminating oneself does not return
}

// A fault ends the program with the fault's code, as Windows ends it when no crash dialog may
// be shown, without waiting on a debugger that a system may start for faults whatever the
// error mode (Wine's does).
LONG WINAPI EndAtFault(EXCEPTION_POINTERS* fault) {
    TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

[[maybe_unused]] const LPTOP_LEVEL_EXCEPTION_FILTER previousFilter =
    SetUnhandledExceptionFilter(EndAtFault);

} // namespace

// The linker sends the checks' calls here (--wrap): the stack protector's and the fortified
// string and memory functions'.
extern "C" [[noreturn]] void __wrap___stack_chk_fail() {
    EndAfterFailedCheck("*** stack smashing detected ***: terminated\r\n");
}

extern "C" [[noreturn]] void __wrap___chk_fail() {
    EndAfterFailedCheck("*** buffer overflow detected ***: terminated\r\n");
}
