// Lock service of the platform: one compile at a time in a work folder, across processes.
#pragma once

#include <cstdint>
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
    // What a lock that could not be taken holds: no descriptor or handle of an open file is -1.
    static constexpr std::intptr_t kNotHeld = -1;

    std::intptr_t handle_ = kNotHeld;
};

} // namespace redcode::os
