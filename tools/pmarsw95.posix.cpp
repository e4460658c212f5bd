// pmarsw95 IN -W OUT on Linux: assembles IN with Debian's pmars, no battle, listing into OUT.
#include "os/search_path.posix.h"
#include "os/whole_files.h"
#include "pmars_input_limits.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace {

// pmars brings a value into the core by taking the core's size off it again and again, which
// for a value far beyond the core, written or computed, goes on for hours: it gets 10 seconds,
// where a warrior of thousands of lines takes a fraction of one (pmarsw95.exe gives the same).
constexpr int kSecondsGiven = 10;

int Fail(const std::string& what, int error) {
    std::fprintf(stderr, "pmarsw95: %s: %s\n", what.c_str(), std::strerror(error));
    return 1;
}

// Runs pmars -r 0 on `name` in `folder`, its listing into `output`, for kSecondsGiven at most.
// Returns its status as a shell gives it (128 and the signal for one that ended it), or nothing
// when it was stopped.
std::optional<int> RunPmars(const std::string& pmars, const std::string& folder,
                            const std::string& name, int output) {
    // The child's end arrives as SIGCHLD, waited for with a time limit; held back until then.
    sigset_t childEnded;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &childEnded, &before);
    const pid_t child = fork();
    if (child == 0) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (chdir(folder.c_str()) != 0) {
            Fail("cannot enter " + folder, errno);
            _exit(1);
        }
        dup2(output, STDOUT_FILENO);
        close(output);
        execl(pmars.c_str(), pmars.c_str(), "-r", "0", name.c_str(), static_cast<char*>(nullptr));
        Fail("cannot start " + pmars, errno);
        _exit(127);
    }
    if (child < 0) {
        return Fail("cannot start " + pmars, errno);
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += kSecondsGiven;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            break;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        timespec left{deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
        if (left.tv_nsec < 0) {
            left.tv_nsec += 1'000'000'000;
            --left.tv_sec;
        }
        if (left.tv_sec < 0 || (sigtimedwait(&childEnded, nullptr, &left) < 0 && errno == EAGAIN)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[2]) != "-W") {
        std::fprintf(stderr, "usage: pmarsw95 INPUT -W OUTPUT\n");
        return 2;
    }
    // A SIGCHLD ignored by whoever started us would take pmars's status away from the wait.
    signal(SIGCHLD, SIG_DFL);
    const std::string input = argv[1];
    const int output = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output < 0) {
        return Fail(std::string("cannot create ") + argv[3], errno);
    }

    // What would overflow pmars's buffers is refused here, with a message, before it runs. A
    // source that cannot be read is left to pmars, which says why.
    if (std::string source; redcode::os::ReadWholeFileNoThrow(input, source)) {
        const std::string exceeded = pmars_input::FirstExceededLimit(source);
        if (!exceeded.empty()) {
            std::fprintf(stderr, "%s\n", exceeded.c_str());
            return 1;
        }
    }

    // pmars copies the path it is given into a buffer of 80 characters, which a longer one
    // overflows: it runs in the input's folder and gets the bare name.
    const std::size_t separator = input.rfind('/');
    std::string folder = separator == std::string::npos ? "." : input.substr(0, separator);
    if (folder.empty()) {
        folder = "/";
    }
    std::string name = separator == std::string::npos ? input : input.substr(separator + 1);
    if (name.starts_with('-')) {
        name.insert(0, "./"); // never read as an option
    }

    // pmars on PATH as the script's programs are found, else in Debian's place for it.
    std::string pmars = redcode::os::FindOnSearchPath("pmars");
    if (pmars.empty()) {
        pmars = "/usr/games/pmars";
    }
    const std::optional<int> status = RunPmars(pmars, folder, name, output);
    if (!status) {
        std::fprintf(stderr,
                     "pmars was stopped after %d seconds without an end: a value far beyond the "
                     "core size, written or computed, can keep it busy for hours.\n",
                     kSecondsGiven);
        return 1;
    }
    return *status;
}
