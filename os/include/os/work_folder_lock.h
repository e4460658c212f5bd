// Lock service of the platform: one compile at a time in a work folder, across processes.
#pragma once

#include "os/owned_handle.h"

#include <string>

namespace redcode::os {

// The file in a work folder whose lock a compile holds. It stays there once made: deleting it
// would let a copy that is still waiting lock a file that the next copy no longer sees.
inline constexpr const char* kWorkFolderLockName = "Compile.lock";

// Holds the lock of one work folder for its lifetime, shared with nobody: another object, in
// this process or another, waits until it is released, without a time limit. Where the lock
// file cannot be made or opened (a folder that cannot be written), or is no regular file (a
// FIFO or a device under its name), nothing is held and nothing is raised, so that the work
// files give the folder's own error as they do without the lock.
class WorkFolderLock {
public:
    // folder ends with its separator.
    explicit WorkFolderLock(const std::string& folder);
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

private:
    OwnedHandle lockFile_; // none where the lock could not be taken
};

} // namespace redcode::os
