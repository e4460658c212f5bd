// Replacing a file on POSIX: held files, permissions, owner and group, links, folders without
// rights, a full disk.
#include "platform/files/file_errors.h"
#include "platform/files/whole_files.h"
#include "tests/support/test_system.h"

#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using platform::ReplaceWholeFile;
namespace fs = std::filesystem;

namespace {

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(ReplaceWholeFileOnPosix, AFileAnotherProgramHoldsRaisesTheCreateErrorAndStaysAsItWas) {
    ScratchFolder scratch;
    const std::string path = scratch.File("held.red");
    WriteBytes(path, "old content");
    const int other = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    EXPECT_THROW(ReplaceWholeFile(path, "new"), EFCreateError);
    close(other);
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(EntriesIn(scratch.Path()), 1u);
}

TEST(ReplaceWholeFileOnPosix, AFullDiskKeepsTheOldContentAndLeavesNoTemporaryFile) {
    ScratchFolder scratch;
    const std::string path = scratch.File("warrior.red");
    WriteBytes(path, "old content");
    {
        FileSizeLimit full(1000);
        EXPECT_THROW(ReplaceWholeFile(path, std::string(100000, 'x')), EWriteError);
    }
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(EntriesIn(scratch.Path()), 1u);
}

TEST(ReplaceWholeFileOnPosix, KeepsThePermissionsAndReplacesTheLinkedFile) {
    ScratchFolder scratch;
    const std::string real = scratch.File("real.red");
    const std::string link = scratch.File("link.red");
    WriteBytes(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);

    ReplaceWholeFile(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A group member who does not own the file saves it: the owner cannot be kept, the group must.
TEST(ReplaceWholeFileOnPosix, AGroupMemberWhoIsNotTheOwnerKeepsTheFilesGroup) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can play another user";
    constexpr gid_t SharedGroup = 4242;
    ScratchFolder scratch;
    fs::permissions(scratch.Path(), fs::perms::all);
    const std::string path = scratch.File("shared.red");
    WriteBytes(path, "old");
    ASSERT_EQ(chown(path.c_str(), 0, SharedGroup), 0);
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);

    ASSERT_TRUE(RunUnprivileged(
        [&] {
            ReplaceWholeFile(path, "new");
            return true;
        },
        {SharedGroup}));
    struct stat saved {};
    ASSERT_EQ(stat(path.c_str(), &saved), 0);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(saved.st_uid, kUnprivilegedUser);
    EXPECT_EQ(saved.st_gid, SharedGroup);
    EXPECT_EQ(saved.st_mode & 07777, 0664u);
}

TEST(ReplaceWholeFileOnPosix, AFolderWithoutRightsRaisesTheCreateError) {
    ScratchFolder scratch;
    const std::string folder = UnwritableFolder(scratch);
    if (folder.empty())
        GTEST_SKIP() << "no folder here refuses new files";
    EXPECT_THROW(ReplaceWholeFile(folder + "new.red", "text"), EFCreateError);
    EXPECT_FALSE(fs::exists(folder + "new.red"));
}

// The user's own file, marked read-only in a folder where the user may create files: only the
// early refusal keeps the save from going through.
TEST(ReplaceWholeFileOnPosix, AReadOnlyFileRaisesTheCreateError) {
    ScratchFolder scratch;
    fs::permissions(scratch.Path(), fs::perms::all);
    const std::string path = scratch.File("read only.red");
    WriteBytes(path, "old");
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
    }
    fs::permissions(path, fs::perms::owner_read);

    EXPECT_TRUE(RunUnprivileged([&] {
        try {
            ReplaceWholeFile(path, "new");
        } catch (const EFCreateError&) {
            return true;
        }
        return false;
    }));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(EntriesIn(scratch.Path()), 1u);
}
