// File services on POSIX: open/flock/fstat and /proc/self/exe, with the behaviour of the Windows
// calls, and the user's own work folder where the program's cannot be written.
#include "os/files.h"

#include "native_handle.posix.h"
#include "os/file_errors.h"
#include "os/native_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace redcode::os {

namespace {} // namespace

std::string ProgramFolder() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return "./";
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            const std::string path(buffer.data(), static_cast<std::size_t>(length));
            return path.substr(0, path.rfind('/') + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

namespace {

bool CanCreateFileIn(const std::string& folder) {
    std::string probe = folder + ".work-folder-probe-XXXXXX";
    OwnedHandle probeFile(mkstemp(probe.data()));
    if (!probeFile.Valid()) {
        return false;
    }
    probeFile.Close();
    unlink(probe.c_str());
    return true;
}

// XDG base folders count only as absolute paths.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : "";
}

constexpr char kUserWorkFolderName[] = "tarnwicks-redcode-editor";

// Why folder cannot be the user's work folder, in the system's words or ours; nothing when it
// can. It is made where absent; one that is there must be a real folder, not a link, of this
// user's own and closed to everyone else (made so when it is looser), or another user could
// put links in it to the user's files, or change the script between its writing and its run.
Failure UserFolderProblem(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return LastSystemError();
    }
    OwnedHandle opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.Valid()) {
        return errno == ELOOP || errno == ENOTDIR ? OurError(kNotAFolderOfTheUsersOwnReason)
                                                  : LastSystemError();
    }
    struct stat status {};
    Failure problem;
    if (fstat(Descriptor(opened), &status) != 0) {
        problem = LastSystemError();
    } else if (status.st_uid != geteuid()) {
        problem = OurError(kNotAFolderOfTheUsersOwnReason);
    } else if ((status.st_mode & 07777) != 0700 && fchmod(Descriptor(opened), 0700) != 0) {
        problem = LastSystemError();
    }
    opened.Close();
    if (!problem && !CanCreateFileIn(folder + "/")) {
        problem = LastSystemError();
    }
    return problem;
}

// The home of the user database, for a session without HOME.
std::string DatabaseHome() {
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/' ? user->pw_dir : "";
}

} // namespace

// Two copies of the editor run by one user share the folder, as they share the program's; the
// work folder's lock (WorkFolderLock) keeps their compiles apart. The places are tried in turn,
// and the first that can be used is taken; where none can, the last one's problem is kept for
// Compile to raise. The user's own folder is taken whatever its path holds: where the script
// cannot quote it, Compile refuses it.
WorkFolderChoice ChooseWorkFolder(const std::string& programFolder) {
    if (FitsInScriptQuotes(programFolder) && CanCreateFileIn(programFolder)) {
        return {programFolder, {}};
    }
    // Each place with whether its base folder is made when absent: a cache folder is, with its
    // parents; the runtime folder belongs to the session, which makes it.
    std::vector<std::pair<std::string, bool>> places;
    if (std::string runtime = AbsoluteVariable("XDG_RUNTIME_DIR"); !runtime.empty()) {
        places.emplace_back(runtime, false);
    }
    if (std::string cache = AbsoluteVariable("XDG_CACHE_HOME"); !cache.empty()) {
        places.emplace_back(cache, true);
    }
    if (std::string home = AbsoluteVariable("HOME"); !home.empty()) {
        places.emplace_back(home + "/.cache", true);
    }
    WorkFolderChoice choice{programFolder, OurError(kNoUserFolderReason)};
    const auto tryPlace = [&choice](const std::string& base, bool made) {
        const std::string folder = base + "/" + kUserWorkFolderName + "/";
        if (folder == choice.folder) {
            return; // the same place twice, as when HOME is the database's home
        }
        std::error_code cause;
        if (made) {
            std::filesystem::create_directories(base, cause);
        }
        choice = {folder, cause ? SystemErrorOf(static_cast<unsigned long>(cause.value()))
                                : UserFolderProblem(base + "/" + kUserWorkFolderName)};
    };
    for (const auto& [base, made] : places) {
        tryPlace(base, made);
        if (!choice.problem) {
            return choice;
        }
    }
    // Asked only now: the user database may be a network service.
    if (const std::string home = DatabaseHome(); !home.empty()) {
        tryPlace(home + "/.cache", true);
    }
    return choice;
}

bool FileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::string InterpreterSpelling(const std::string& folder) {
    return folder; // redcode-cmd takes a path's bytes as they are
}

bool RemoveFileIfPresent(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        return true;
    }
    if (S_ISDIR(status.st_mode)) {
        return false;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw EFDeleteError(path, native::SystemMessage(errno));
    }
    return true;
}

File File::CreateForWriting(const std::string& path) {
    // Not O_TRUNC: the file is cut only once the lock is ours, so a second running copy that
    // holds it keeps its content. Never through a link: a work file's name is ours, and a link
    // put in its place would have the warrior written over the file it names.
    OwnedHandle file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!file.Valid()) {
        throw EFCreateError(path, native::SystemMessage(errno));
    }
    if (flock(Descriptor(file), LOCK_EX | LOCK_NB) != 0 || ftruncate(Descriptor(file), 0) != 0) {
        throw EFCreateError(path, native::SystemMessage(errno));
    }
    return File(std::move(file));
}

namespace {

// Opens path read-only and tells what it is. A folder raises EFOpenError, as a folder cannot
// be opened as a file on Windows either.
OwnedHandle OpenReadOnly(const std::string& path, int flags, struct stat& status) {
    OwnedHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | flags));
    if (!file.Valid()) {
        throw EFOpenError(path, native::SystemMessage(errno));
    }
    if (fstat(Descriptor(file), &status) != 0 || S_ISDIR(status.st_mode)) {
        throw EFOpenError(path, native::SystemMessage(S_ISDIR(status.st_mode) ? EISDIR : errno));
    }
    return file;
}

} // namespace

File File::OpenForReading(const std::string& path) {
    // Looked at before it is opened, as opening a device may set it going; and opened without
    // waiting, as a named pipe put there meanwhile would otherwise wait for a writer.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        throw EFOpenError(path, kNotARegularFileReason);
    }
    OwnedHandle file = OpenReadOnly(path, O_NONBLOCK, status);
    if (!S_ISREG(status.st_mode)) {
        throw EFOpenError(path, kNotARegularFileReason);
    }
    fcntl(Descriptor(file), F_SETFL, fcntl(Descriptor(file), F_GETFL) & ~O_NONBLOCK);
    return File(std::move(file));
}

File File::OpenStreamForReading(const std::string& path) {
    struct stat status {};
    return File(OpenReadOnly(path, 0, status));
}

std::int64_t File::Size() const {
    struct stat status {};
    if (fstat(Descriptor(handle_), &status) != 0) {
        return -1;
    }
    return status.st_size;
}

Failure File::WriteAll(const void* data, std::size_t count) {
    const auto* next = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t written = write(Descriptor(handle_), next, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? LastSystemError() : SystemErrorOf(ENOSPC);
        }
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

Result<std::size_t> File::Read(void* data, std::size_t count) {
    ssize_t got;
    do {
        got = read(Descriptor(handle_), data, count);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return LastSystemError();
    }
    return static_cast<std::size_t>(got);
}

namespace native {

void CloseHandleKeepingError(std::intptr_t handle) {
    const int error = errno;
    close(static_cast<int>(handle));
    errno = error;
}

// A file fails with EWOULDBLOCK here only when another program holds its lock, for which
// strerror's "Resource temporarily unavailable" tells the user nothing: that case reads as
// Windows says it.
std::string SystemMessage(unsigned long code) {
    if (code == EWOULDBLOCK) {
        return "The process cannot access the file because it is being used by another process";
    }
    return std::strerror(static_cast<int>(code));
}

} // namespace native

SystemError LastSystemError() {
    return SystemErrorOf(static_cast<unsigned long>(errno));
}

} // namespace redcode::os
