// How a system service's failure travels up: the system's code and its words for it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace redcode::os {

// Why a system service failed. The driver and the window turn it into the errors the user sees;
// nothing on the way drops it.
struct SystemError {
    // errno (POSIX) or GetLastError (Windows); 0 for a reason of our own words.
    unsigned long code = 0;
    // The system's words for the code, trimmed ("No space left on device"), or ours.
    std::string reason;
};

// The system's words for a code.
SystemError SystemErrorOf(unsigned long code);
// The failure of the system call just made (errno, GetLastError).
SystemError LastSystemError();
// A reason no system call gave, in our own words.
inline SystemError OurError(std::string reason) {
    return {0, std::move(reason)};
}

// What a service that gives nothing back returns: nothing when it did its work, else why not.
using Failure = std::optional<SystemError>;

// What a service that gives a value back returns: the value, or why there is none.
template <class T> class Result {
public:
    Result(T value) : held_(std::move(value)) {}
    Result(SystemError error) : held_(std::move(error)) {}

    bool Ok() const { return held_.index() == 0; }
    const T& Value() const { return std::get<0>(held_); }
    const SystemError& Error() const { return std::get<1>(held_); }

private:
    std::variant<T, SystemError> held_;
};

} // namespace redcode::os
