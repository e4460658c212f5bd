// The work folder's lock on POSIX: flock on the lock file, waiting while another holds it.
#include "os/work_folder_lock.h"

#include "native_handle.posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace redcode::os {

namespace {

// Never blocks in open and follows no link: a FIFO or device named like the lock file must not
// stall a compile. Not inherited: the script must not hold our lock after we let it go.
constexpr int kLockOpenFlags = O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

int OpenLockFile(const std::string& path) {
    // For writing, as flock emulated with fcntl locks (NFS) refuses an exclusive lock on a file
    // open only for reading; read-only still serves a lock file another user of a shared folder
    // made, where the file system locks it.
    const int fd = open(path.c_str(), O_RDWR | kLockOpenFlags, 0666);
    if (fd >= 0 || errno != EACCES) {
        return fd;
    }
    return open(path.c_str(), O_RDONLY | kLockOpenFlags, 0666);
}

bool IsRegularFile(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

WorkFolderLock::WorkFolderLock(const std::string& folder) {
    OwnedHandle file(OpenLockFile(folder + kWorkFolderLockName));
    if (!file.Valid() || !IsRegularFile(Descriptor(file))) {
        return;
    }
    int locked;
    do {
        locked = flock(Descriptor(file), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        lockFile_ = std::move(file);
    }
}

// Closing the lock file releases the lock.
WorkFolderLock::~WorkFolderLock() = default;

} // namespace redcode::os
