// Test helpers that ask the operating system, on POSIX.
#include "test_support/test_system.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace redcode::test_support {

// Inspects and alters state that belongs to the whole process: descriptors, children, PATH and the
// file size limit. The two Scoped classes save the old value and put it back when they end. A
// change of user could not be undone that way, so RunUnprivileged makes it in a forked child and
// brings back only an exit status. UnwritableFolder tries its candidates with CanCreateIn instead
// of trusting permission bits.
int OpenHandleCount() {
    int count = 0;
    // The iterator's own descriptor is counted too, so compare two counts rather than read one as
    // exact.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

ScopedSearchPath::ScopedSearchPath(const std::string& folder) {
    const char* current = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer from getenv.
    saved_ = current != nullptr ? current : "";
    setenv("PATH", (folder + ":/usr/bin:/bin").c_str(), 1);
}

ScopedSearchPath::~ScopedSearchPath() {
    setenv("PATH", saved_.c_str(), 1);
}

bool HasUnwaitedChild() {
    int status = 0;
    // Only ECHILD means that no child is left: a running child gives 0, and a finished one gives
    // its id. The finished one is collected by this very call, so a second call may answer
    // differently.
    return !(waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD);
}

void WriteScript(const std::string& path, const std::string& body) {
    WriteBytes(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    saved_ = limit.rlim_cur;
    // Past the limit a write fails with EFBIG instead of the process being stopped.
    signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = saved_;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Last, so that no write can meet the low limit while the signal is deadly again.
    signal(SIGXFSZ, SIG_DFL);
}

bool RunUnprivileged(const std::function<bool()>& work, const std::vector<unsigned>& extraGroups,
                     unsigned user) {
    enum : int { Succeeded, Failed, CouldNotBecomeTheUser };
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("cannot start a child process");
    }
    if (child == 0) {
        // Without root the work runs as the current user, and extraGroups and user have no effect.
        if (geteuid() == 0) {
            const std::vector<gid_t> groups(extraGroups.begin(), extraGroups.end());
            // The user changes last, because setting groups needs the root rights that setuid
            // gives up. The same number serves as user and group.
            if (setgroups(groups.size(), groups.data()) != 0 || setgid(user) != 0 ||
                setuid(user) != 0) {
                _exit(CouldNotBecomeTheUser);
            }
        }
        bool succeeded = false;
        // An exception must not climb into the child's copy of the test framework; it counts as
        // failed work.
        try {
            succeeded = work();
        } catch (...) {
        }
        // Straight out: the child must not run the test framework's exit handlers.
        _exit(succeeded ? Succeeded : Failed);
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR means wait again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("lost the child process");
        }
    }
    // Work that returns false exits with 1 and yields false; status 2, or death by a signal,
    // throws instead.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == CouldNotBecomeTheUser) {
        throw std::runtime_error("the child could not run as an unprivileged user");
    }
    return WEXITSTATUS(status) == Succeeded;
}

namespace {

bool CanCreateIn(const std::string& folder) {
    const std::string probe = folder + "redcode-probe";
    // O_EXCL makes an existing file count as a failure, so the unlink below removes only a file
    // made here. The folder must end in a separator, as the name is simply appended.
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

} // namespace

std::string UnwritableFolder(const ScratchFolder& scratch) {
    const fs::path locked = scratch.Path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Root passes over permissions; sysfs refuses new files to everyone.
    for (const std::string& folder : {locked.string() + "/", std::string("/sys/")}) {
        if (!CanCreateIn(folder)) {
            return folder;
        }
    }
    return {};
}

} // namespace redcode::test_support
