// The interpreter as the subreaper of its script's processes, ending them when its parent ends.
#include "ends_with_parent.posix.h"

#include "native_handle.posix.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace redcode::os {

namespace {

volatile std::sig_atomic_t endingSignal = 0;
volatile pid_t runningProgram = 0;

// The ending signals: the parent's end (SIGTERM, below), a session's end, a closed terminal and
// Ctrl+C where the interpreter runs by hand.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

void OnEndingSignal(int signal) {
    endingSignal = signal;
    if (runningProgram > 0) {
        kill(runningProgram, SIGKILL);
    }
}

// The parent of a process, from /proc; 0 where it cannot be told.
pid_t ParentOf(const char* pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    const OwnedHandle file(open(path, O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) {
        return 0;
    }
    char line[512];
    const ssize_t got = read(Descriptor(file), line, sizeof line - 1);
    if (got <= 0) {
        return 0;
    }
    line[got] = '\0';
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so the fields are
    // counted from the last ')'.
    const char* nameEnd = std::strrchr(line, ')');
    if (nameEnd == nullptr || nameEnd + 4 >= line + got) {
        return 0;
    }
    return static_cast<pid_t>(std::atol(nameEnd + 4));
}

// Sends SIGKILL to every child the interpreter has now. Processes whose parents ended became
// its children (it is their subreaper), so a round after each death reaches them too.
void KillEveryChild() {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) {
        return;
    }
    const pid_t self = getpid();
    while (const dirent* entry = readdir(processes)) {
        if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9' && ParentOf(entry->d_name) == self) {
            kill(static_cast<pid_t>(std::atol(entry->d_name)), SIGKILL);
        }
    }
    closedir(processes);
}

} // namespace

bool EndWithParent() {
    const pid_t parent = getppid();
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        // A signal the parent chose to ignore (nohup's SIGHUP) stays ignored; SIGTERM is the
        // parent's end and always counts.
        if (signal == SIGTERM || before.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) {
        sigaddset(&ending, signal);
    }
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that ended before the death signal was asked for sends none.
    return getppid() == parent;
}

void SetRunningProgram(pid_t child) {
    runningProgram = child;
    // A signal that came just before the program started must still end it.
    if (endingSignal != 0 && child > 0) {
        kill(child, SIGKILL);
    }
}

bool Ending() {
    return endingSignal != 0;
}

void EndEverythingBeneath() {
    for (;;) {
        KillEveryChild();
        if (waitpid(-1, nullptr, 0) < 0 && errno == ECHILD) {
            break;
        }
    }
    const int signal = endingSignal != 0 ? endingSignal : SIGTERM;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

} // namespace redcode::os
