// Test helpers that ask the operating system: open handles, children, search path, scripts.
#pragma once

#include "test_support/test_folders.h"

#include <functional>
#include <string>
#include <vector>

namespace redcode::test_support {

// Number of descriptors (POSIX) or handles (Windows) this process holds open.
int OpenHandleCount();

// Sets the search path to one folder and the system's own for the life of the object;
// children inherit it, and no pmarsw95 of the machine's is found.
class ScopedSearchPath {
public:
    explicit ScopedSearchPath(const std::string& folder);
    ~ScopedSearchPath();
    ScopedSearchPath(const ScopedSearchPath&) = delete;
    ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

private:
    std::string saved_;
};

// Windows only ----------------------------------------------------------------------------

// A program the build names by its host path, spelt so that this process can start it: under
// Wine the host's root is drive Z:.
std::string ProgramPath(std::string hostPath);

// POSIX only ------------------------------------------------------------------------------

// True when this process has a child that has not been waited for.
bool HasUnwaitedChild();
// Writes an executable shell script.
void WriteScript(const std::string& path, const std::string& body);
// Makes every write beyond `bytes` into a file fail as on a full disk, for the life of the
// object.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(unsigned long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    unsigned long long saved_ = 0;
};

// The user that tests play when root's rights would hide what they test: nobody; and a second
// one, for what one user can do to another: daemon. Each has a group of its own number.
constexpr unsigned kUnprivilegedUser = 65534;
constexpr unsigned kOtherUnprivilegedUser = 1;

// Runs work in a child process without root's rights, so that permissions count even where
// the tests run as root: as user (kUnprivilegedUser unless told), in extraGroups besides its own
// group, when we are root; as ourselves otherwise. The child's memory is its own, so work reports
// through its result alone: true when it returned true, false when it returned false or threw.
// Throws when the child could not become that user or did not end normally.
bool RunUnprivileged(const std::function<bool()>& work,
                     const std::vector<unsigned>& extraGroups = {},
                     unsigned user = kUnprivilegedUser);

// A folder in which a file cannot be created, even by root; empty when none can be found.
std::string UnwritableFolder(const ScratchFolder& scratch);

} // namespace redcode::test_support
