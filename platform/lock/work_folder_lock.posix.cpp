// The work folder's lock on POSIX: flock on the lock file, waiting while another holds it.
#include "platform/lock/work_folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

WorkFolderLock::WorkFolderLock(const std::string& folder) {
    // Read-only is enough for flock, so a lock file that another user of a shared folder made
    // still serves. Not inherited: the script must not hold our lock after we let it go.
    const int fd =
        open((folder + kWorkFolderLockName).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    int locked;
    do
        locked = flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        close(fd);
        return;
    }
    handle_ = fd;
}

WorkFolderLock::~WorkFolderLock() {
    if (handle_ != kNotHeld)
        close(static_cast<int>(handle_)); // releases the lock
}

} // namespace platform
