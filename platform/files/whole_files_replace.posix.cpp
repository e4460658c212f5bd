// Replacing a file's content on POSIX: a flushed temporary file renamed over the old one.
#include "platform/files/file_errors.h"
#include "platform/files/whole_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// How many links a save follows before it calls them a loop, as the kernel does for a path.
constexpr int kMostLinksFollowed = 40;

// The file a save really changes: through a symbolic link, the file it names, also when that
// file does not exist yet, as a plain open for writing would create it. A relative link target
// counts from the link's own folder. A chain that never ends raises EFCreateError.
std::string FollowLinks(const std::string& path) {
    std::string target = path;
    for (int followed = 0;; ++followed) {
        struct stat status {};
        if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return target;
        if (followed == kMostLinksFollowed)
            throw EFCreateError(path, SystemErrorText(ELOOP));
        std::error_code error;
        const std::filesystem::path named = std::filesystem::read_symlink(target, error);
        if (error)
            throw EFCreateError(path, SystemErrorText(static_cast<unsigned long>(error.value())));
        target = named.is_absolute()
                     ? named.string()
                     : (std::filesystem::path(target).parent_path() / named).string();
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

void ReplaceWholeFile(const std::string& path, std::string_view bytes) {
    const std::string target = FollowLinks(path);

    // The old file must be writable and held by no one, as if it were opened to be cut; the lock
    // is kept until the new content has taken its place.
    Descriptor old(open(target.c_str(), O_WRONLY | O_CLOEXEC));
    struct stat oldStatus {};
    if (old.get() < 0 && errno != ENOENT)
        throw EFCreateError(path, SystemErrorText(errno));
    if (old.get() >= 0 &&
        (flock(old.get(), LOCK_EX | LOCK_NB) != 0 || fstat(old.get(), &oldStatus) != 0))
        throw EFCreateError(path, SystemErrorText(errno));

    const std::string folder = std::filesystem::path(target).parent_path().string();
    std::string temporary = (folder.empty() ? std::string(".") : folder) + "/.~" +
                            std::filesystem::path(target).filename().string() + ".XXXXXX";
    Descriptor fresh(mkostemp(temporary.data(), O_CLOEXEC));
    if (fresh.get() < 0)
        throw EFCreateError(path, SystemErrorText(errno));

    bool written = WriteAll(fresh.get(), bytes);
    if (written && old.get() >= 0) {
        // Keep who may read and write it.
        written = fchmod(fresh.get(), oldStatus.st_mode & 07777) == 0;
        if (fchown(fresh.get(), oldStatus.st_uid, oldStatus.st_gid) != 0 &&
            fchown(fresh.get(), static_cast<uid_t>(-1), oldStatus.st_gid) != 0) {
            // Only root may give a file away, but a member of the file's group may still hand
            // it back to that group; failing both, the save goes on with the user's own.
        }
    } else if (written) {
        // A new file gets the usual permissions of a created file, not mkstemp's private ones.
        const mode_t mask = umask(0);
        umask(mask);
        written = fchmod(fresh.get(), 0666 & ~mask) == 0;
    }
    written = written && fsync(fresh.get()) == 0 && rename(temporary.c_str(), target.c_str()) == 0;
    if (!written) {
        unlink(temporary.c_str());
        throw EWriteError();
    }
}

} // namespace platform
