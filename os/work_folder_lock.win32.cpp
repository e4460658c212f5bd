// The work folder's lock on Windows: LockFileEx on the lock file, waiting while another holds
// it. A file in the folder, not a named mutex: it is the same lock for every user and every
// spelling of the folder's path, a network share's included.
#include "os/work_folder_lock.h"

#include "native_handle.win32.h"
#include "os/files.h"

#include <windows.h>

namespace redcode::os {

namespace {

// The lock covers the file's first byte, which need not exist.
constexpr DWORD kLockedBytes = 1;

} // namespace

WorkFolderLock::WorkFolderLock(const std::string& folder) {
    OwnedHandle file =
        Owned(CreateFileW(WidePath(folder + kWorkFolderLockName).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    OVERLAPPED from{};
    if (file.Valid() &&
        LockFileEx(Handle(file), LOCKFILE_EXCLUSIVE_LOCK, 0, kLockedBytes, 0, &from)) {
        lockFile_ = std::move(file);
    }
}

// Released at once: closing the handle alone lets the system release it when it likes.
WorkFolderLock::~WorkFolderLock() {
    if (lockFile_.Valid()) {
        OVERLAPPED from{};
        UnlockFileEx(Handle(lockFile_), 0, kLockedBytes, 0, &from);
    }
}

} // namespace redcode::os
