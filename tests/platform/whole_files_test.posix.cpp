// Whole files on POSIX: reading the kernel's files, whose size tells little; replacing a file:
// held files, permissions, owner and group, links, folders without rights, a full disk.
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
#include <utility>
#include <vector>

using namespace testing_support;
using platform::ReplaceWholeFile;
namespace fs = std::filesystem;

namespace {

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

// The kernel's own files give other than their size says: a sysfs file promises a page and
// gives a few bytes, a proc file promises nothing and gives a text, and reading this process's
// memory from its start fails.
TEST(ReadingWholeFilesOnPosix, EachReaderTakesAFileThatBeliesItsSizeByItsOwnRule) {
    const std::string promisesMore = "/sys/devices/system/cpu/online";
    if (!fs::is_regular_file(promisesMore) ||
        fs::file_size(promisesMore) <= ReadBytes(promisesMore).size())
        GTEST_SKIP() << "no file here reads shorter than its size";
    std::string got;
    EXPECT_THROW(platform::ReadWholeFile(promisesMore), EReadError);
    EXPECT_FALSE(platform::ReadWholeFileAbsentAsEmpty(promisesMore, got));
    EXPECT_TRUE(platform::ReadWholeFileNoThrow(promisesMore, got));
    EXPECT_EQ(got, ReadBytes(promisesMore));

    const std::string promisesNothing = "/proc/self/status";
    EXPECT_EQ(platform::ReadWholeFile(promisesNothing), "");
    EXPECT_TRUE(platform::ReadWholeFileAbsentAsEmpty(promisesNothing, got));
    EXPECT_EQ(got, "");
    EXPECT_TRUE(platform::ReadWholeFileNoThrow(promisesNothing, got));
    EXPECT_EQ(got.rfind("Name:", 0), 0u) << got;

    EXPECT_FALSE(platform::ReadWholeFileNoThrow("/proc/self/mem", got));
}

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
        ScopedFileSizeLimit full(1000);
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

namespace {

// One way a save may reach its file through links: the links to make, by name in the links'
// folder, each with the target it holds; the save goes through the first.
struct LinkedSave {
    const char* description;
    std::vector<std::pair<std::string, std::string>> links;
    const char* oldContent; // of files/warrior.red; null when it does not exist
};

} // namespace

// The links lie in a folder the user may not write to, so the save succeeds only when its
// temporary file goes beside the file at the end of the links, which is where rename is atomic.
TEST(ReplaceWholeFileOnPosix, ThroughLinksTheFileTheyNameIsWrittenAndTheLinksStay) {
    const LinkedSave saves[] = {
        {"absolute, to no file yet", {{"warrior.red", "{files}/warrior.red"}}, nullptr},
        {"relative, to no file yet", {{"warrior.red", "../files/warrior.red"}}, nullptr},
        {"relative, to a file", {{"warrior.red", "../files/warrior.red"}}, "old"},
        // The second link counts from its own folder, not from the first link's.
        {"a chain, to no file yet",
         {{"warrior.red", "../files/hop.red"}, {"../files/hop.red", "warrior.red"}},
         nullptr},
    };
    for (const LinkedSave& save : saves) {
        SCOPED_TRACE(save.description);
        ScratchFolder scratch;
        const fs::path links = scratch.Path() / "links", files = scratch.Path() / "files";
        fs::create_directory(links);
        fs::create_directory(files);
        fs::permissions(scratch.Path(), fs::perms::all);
        fs::permissions(files, fs::perms::all);
        if (save.oldContent != nullptr) {
            WriteBytes((files / "warrior.red").string(), save.oldContent);
            fs::permissions(files / "warrior.red", fs::perms::owner_write | fs::perms::others_write,
                            fs::perm_options::add);
        }
        for (auto [name, target] : save.links) {
            if (const auto at = target.find("{files}"); at != std::string::npos)
                target.replace(at, 7, files.string());
            fs::create_symlink(target, links / name);
        }
        fs::permissions(links, fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        const std::size_t filesBefore = EntriesIn(files);

        const std::string path = (links / save.links.front().first).string();
        EXPECT_TRUE(RunUnprivileged([&] {
            ReplaceWholeFile(path, "new");
            return true;
        }));
        EXPECT_EQ(ReadBytes((files / "warrior.red").string()), "new");
        for (const auto& [name, target] : save.links)
            EXPECT_TRUE(fs::is_symlink(links / name)) << name;
        EXPECT_EQ(EntriesIn(links), 1u);
        EXPECT_EQ(EntriesIn(files), filesBefore + (save.oldContent == nullptr ? 1u : 0u));
        fs::permissions(links, fs::perms::owner_all);
    }
}

TEST(ReplaceWholeFileOnPosix, LinksThatLoopRaiseTheCreateErrorAndChangeNothing) {
    ScratchFolder scratch;
    fs::create_symlink("second.red", scratch.Path() / "first.red");
    fs::create_symlink("first.red", scratch.Path() / "second.red");
    fs::create_symlink("itself.red", scratch.Path() / "itself.red");
    for (const char* name : {"first.red", "itself.red"}) {
        const std::string path = scratch.File(name);
        try {
            ReplaceWholeFile(path, "new");
            ADD_FAILURE() << "saved through " << name;
        } catch (const EFCreateError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("Cannot create file \"" + path + "\". ", 0),
                      0u)
                << error.what();
        }
    }
    EXPECT_EQ(fs::read_symlink(scratch.Path() / "first.red"), "second.red");
    EXPECT_EQ(fs::read_symlink(scratch.Path() / "second.red"), "first.red");
    EXPECT_EQ(fs::read_symlink(scratch.Path() / "itself.red"), "itself.red");
    EXPECT_EQ(EntriesIn(scratch.Path()), 3u);
}

// A group member who does not own the file saves it: the owner cannot be kept, the group must.
TEST(ReplaceWholeFileOnPosix, AGroupMemberWhoIsNotTheOwnerKeepsTheFilesGroup) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can play another user";
    constexpr gid_t kSharedGroup = 4242;
    ScratchFolder scratch;
    fs::permissions(scratch.Path(), fs::perms::all);
    const std::string path = scratch.File("shared.red");
    WriteBytes(path, "old");
    ASSERT_EQ(chown(path.c_str(), 0, kSharedGroup), 0);
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);

    ASSERT_TRUE(RunUnprivileged(
        [&] {
            ReplaceWholeFile(path, "new");
            return true;
        },
        {kSharedGroup}));
    struct stat saved {};
    ASSERT_EQ(stat(path.c_str(), &saved), 0);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(saved.st_uid, kUnprivilegedUser);
    EXPECT_EQ(saved.st_gid, kSharedGroup);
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
