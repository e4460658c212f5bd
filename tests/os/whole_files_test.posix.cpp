// Whole files on POSIX: reading the kernel's files, whose size tells little; pipes, sockets and
// devices, which are no files; replacing a file: held files, permissions, owner and group,
// links, folders without rights, a full disk; rewriting in place what a new file would not be.
#include "os/file_errors.h"
#include "os/whole_files.h"
#include "test_support/test_system.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace redcode::test_support;
using redcode::os::ReplaceWholeFile;
using testing::StartsWith;
using testing::StrEq;
using testing::Throws;
using testing::ThrowsMessage;
namespace fs = std::filesystem;

namespace {

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

// The kernel's own files give other than their size says: a sysfs file promises a page and
// gives a few bytes, a proc file promises nothing and gives a text, and reading this process's
// memory from its start fails. Load reads them as every text tool does; a compile's result
// must still be as long as its size says.
TEST(ReadingWholeFilesOnPosix, EachReaderTakesAFileThatBeliesItsSizeByItsOwnRule) {
    const std::string promisesMore = "/sys/devices/system/cpu/online";
    if (!fs::is_regular_file(promisesMore) ||
        fs::file_size(promisesMore) <= ReadBytes(promisesMore).size()) {
        GTEST_SKIP() << "no file here reads shorter than its size";
    }
    std::string got;
    EXPECT_EQ(redcode::os::ReadWholeFile(promisesMore), ReadBytes(promisesMore));
    EXPECT_FALSE(redcode::os::ReadWholeFileAbsentAsEmpty(promisesMore, got));
    EXPECT_TRUE(redcode::os::ReadWholeFileNoThrow(promisesMore, got));
    EXPECT_EQ(got, ReadBytes(promisesMore));

    const std::string promisesNothing = "/proc/self/status";
    EXPECT_EQ(redcode::os::ReadWholeFile(promisesNothing).rfind("Name:", 0), 0u);
    EXPECT_TRUE(redcode::os::ReadWholeFileAbsentAsEmpty(promisesNothing, got));
    EXPECT_EQ(got, "");
    EXPECT_TRUE(redcode::os::ReadWholeFileNoThrow(promisesNothing, got));
    EXPECT_EQ(got.rfind("Name:", 0), 0u) << got;

    EXPECT_FALSE(redcode::os::ReadWholeFileNoThrow("/proc/self/mem", got));
    EXPECT_THROW(redcode::os::ReadWholeFile("/proc/self/mem"), EReadError);
}

// A work file that a full disk cuts short is removed, and the create error says why.
TEST(WriteWholeFileOnPosix, AFullDiskLeavesNoPartOfTheFileAndGivesTheSystemsReason) {
    ScratchFolder scratch;
    const std::string path = scratch.File("InputText.red");
    WriteBytes(path, "the last compile's source");
    {
        ScopedFileSizeLimit full(1000);
        EXPECT_THAT([&] { redcode::os::WriteWholeFile(path, std::string(5000, 'x')); },
                    ThrowsMessage<EFCreateError>(
                        StrEq("Cannot create file \"" + path + "\". " + std::strerror(EFBIG))));
    }
    EXPECT_FALSE(fs::exists(path));
}

namespace {

// Opens the other end of a named pipe again and again until it goes out of scope, so that a
// load or save waiting in open() for a partner is let go: its test then fails instead of
// hanging.
class PipePartner {
public:
    PipePartner(const std::string& pipe, int end)
        : thread_([this, pipe, end] {
              while (!done_) {
                  const int fd = open(pipe.c_str(), end | O_NONBLOCK);
                  if (fd >= 0) {
                      close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~PipePartner() {
        done_ = true;
        thread_.join();
    }
    PipePartner(const PipePartner&) = delete;
    PipePartner& operator=(const PipePartner&) = delete;

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

mode_t KindOf(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

} // namespace

// A pipe gives no file's content, and opening one waits for its other end; a device or socket
// has no content either. Load and the compile's results refuse them at once; Save leaves them
// as they are instead of putting a file in their place.
TEST(WholeFilesOnPosix, APipeSocketOrDeviceIsRefusedWithoutWaitingAndStays) {
    ScratchFolder scratch;
    const std::string pipe = scratch.File("pipe.red"), socket = scratch.File("socket.red"),
                      device = scratch.File("device.red");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    MakeSocket(socket);
    std::vector<std::string> made = {pipe, socket};
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) { // the null device
        made.push_back(device);
    }

    std::vector<std::string> read = made;
    read.insert(read.end(), {"/dev/zero", "/dev/null"});
    for (const std::string& path : read) {
        SCOPED_TRACE(path);
        const std::string refusal = "Cannot open file \"" + path + "\". Not a regular file";
        std::string bytes;
        {
            PipePartner writer(pipe, O_WRONLY);
            EXPECT_THAT([&] { redcode::os::ReadWholeFile(path); },
                        ThrowsMessage<EFOpenError>(StrEq(refusal)));
            EXPECT_THAT([&] { redcode::os::ReadWholeFileAbsentAsEmpty(path, bytes); },
                        ThrowsMessage<EFOpenError>(StrEq(refusal)));
        }
    }
    for (const std::string& path : made) {
        SCOPED_TRACE(path);
        const mode_t kind = KindOf(path);
        {
            PipePartner reader(pipe, O_RDONLY);
            EXPECT_THAT([&] { ReplaceWholeFile(path, "new"); },
                        ThrowsMessage<EFCreateError>(
                            StrEq("Cannot create file \"" + path + "\". Not a regular file")));
        }
        EXPECT_EQ(KindOf(path), kind);
    }
    EXPECT_EQ(EntriesIn(scratch.Path()), made.size());
}

// The script interpreter's reader still takes a script from a pipe, as a shell hands it one.
TEST(ReadingWholeFilesOnPosix, TheScriptReaderStillReadsAPipe) {
    ScratchFolder scratch;
    const std::string pipe = scratch.File("script");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    // The writer waits for the reader without blocking and only so long: were the pipe
    // refused, a blocking open would wait for it for ever.
    std::atomic<bool> written{false};
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int fd = -1;
        while ((fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd < 0) {
            return;
        }
        const std::string_view script = "echo piped\r\n";
        written = write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
        close(fd);
    });
    std::string got;
    EXPECT_TRUE(redcode::os::ReadWholeFileNoThrow(pipe, got));
    writer.join();
    EXPECT_TRUE(written) << "the reader never opened the pipe";
    EXPECT_EQ(got, "echo piped\r\n");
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

// Whether the file is replaced or, having a second name, rewritten in place: a full disk
// leaves the old text whole and no temporary file behind.
TEST(ReplaceWholeFileOnPosix, AFullDiskKeepsTheOldContentAndLeavesNoTemporaryFile) {
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "rewritten in place" : "replaced");
        ScratchFolder scratch;
        const std::string path = scratch.File("warrior.red"), other = scratch.File("other.red");
        WriteBytes(path, "old content");
        if (secondName) {
            fs::create_hard_link(path, other);
        }
        {
            ScopedFileSizeLimit full(1000);
            EXPECT_THROW(ReplaceWholeFile(path, std::string(100000, 'x')), EWriteError);
        }
        EXPECT_EQ(ReadBytes(path), "old content");
        if (secondName) {
            EXPECT_EQ(ReadBytes(other), "old content");
        }
        EXPECT_EQ(EntriesIn(scratch.Path()), secondName ? 2u : 1u);
    }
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
            if (const auto at = target.find("{files}"); at != std::string::npos) {
                target.replace(at, 7, files.string());
            }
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
        for (const auto& [name, target] : save.links) {
            EXPECT_TRUE(fs::is_symlink(links / name)) << name;
        }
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
        EXPECT_THAT(
            [&] { ReplaceWholeFile(path, "new"); },
            ThrowsMessage<EFCreateError>(StartsWith("Cannot create file \"" + path + "\". ")))
            << name;
    }
    EXPECT_EQ(fs::read_symlink(scratch.Path() / "first.red"), "second.red");
    EXPECT_EQ(fs::read_symlink(scratch.Path() / "second.red"), "first.red");
    EXPECT_EQ(fs::read_symlink(scratch.Path() / "itself.red"), "itself.red");
    EXPECT_EQ(EntriesIn(scratch.Path()), 3u);
}

namespace {

constexpr gid_t kSharedGroup = 4242;

// The value of an extended attribute; empty where the file has none by that name.
std::string AttributeOf(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t length = getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return value;
}

// A POSIX ACL that lets one more user write, in the form the kernel keeps it as an attribute:
// a version, then tag, permissions and user or group for each entry.
std::string AclLettingAnotherUserWrite() {
    std::string acl;
    const auto append = [&acl](auto value) {
        acl.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    append(std::uint32_t{2});
    constexpr std::uint32_t kNobody = ~0u;
    const struct {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    } entries[] = {{0x01, 6, kNobody},
                   {0x02, 6, 4321},
                   {0x04, 4, kNobody},
                   {0x10, 6, kNobody},
                   {0x20, 4, kNobody}};
    for (const auto& entry : entries) {
        append(entry.tag);
        append(entry.permissions);
        append(entry.id);
    }
    return acl;
}

// One kind of file a save meets: made by root as the unprivileged user's, 0644, with the
// folder writable by that user or not; `prepare` then changes what the case is about, false
// when this system cannot. The save must rewrite the file in place wherever a new file put in
// its place would show.
struct SaveOfAFile {
    const char* description;
    bool folderWritable;
    std::function<bool(const std::string& path)> prepare;
    bool inPlace;
    std::vector<unsigned> groups; // the saving user's, besides its own
};

} // namespace

TEST(ReplaceWholeFileOnPosix, AFileANewOneWouldNotMatchIsRewrittenInPlaceKeepingAllAboutIt) {
    const auto nothing = [](const std::string&) { return true; };
    const SaveOfAFile saves[] = {
        {"the user's own, in the user's folder", true, nothing, false, {}},
        {"the user's own, in a folder the user may not write", false, nothing, true, {}},
        {"with a second name",
         true,
         [](const std::string& path) {
             fs::create_hard_link(path, fs::path(path).parent_path() / "second name.red");
             return true;
         },
         true,
         {}},
        {"another user's, writable by a group the user is in",
         true,
         [](const std::string& path) {
             return chown(path.c_str(), 0, kSharedGroup) == 0 && chmod(path.c_str(), 0664) == 0;
         },
         true,
         {kSharedGroup}},
        {"with an extended attribute",
         true,
         [](const std::string& path) {
             return setxattr(path.c_str(), "user.origin", "kept", 4, 0) == 0;
         },
         true,
         {}},
        {"with an ACL",
         true,
         [](const std::string& path) {
             const std::string acl = AclLettingAnotherUserWrite();
             return setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) ==
                    0;
         },
         true,
         {}},
    };
    const std::string longer = "new" + std::string(10000, 'x');
    std::string unsupported;
    for (const SaveOfAFile& save : saves) {
        SCOPED_TRACE(save.description);
        ScratchFolder scratch;
        if (save.folderWritable) {
            fs::permissions(scratch.Path(), fs::perms::all);
        }
        const std::string path = scratch.File("warrior.red");
        WriteBytes(path, "old content, longer than the new");
        ASSERT_EQ(chown(path.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        if (!save.prepare(path)) {
            // A file system without such attributes has no such file to save; anything else
            // that keeps the case from being made is a fault.
            if (errno == ENOTSUP) {
                unsupported += std::string(unsupported.empty() ? "" : ", ") + save.description;
            } else {
                ADD_FAILURE() << "cannot be made here: " << std::strerror(errno);
            }
            continue;
        }
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        const std::string origin = AttributeOf(path, "user.origin"),
                          acl = AttributeOf(path, "system.posix_acl_access");
        const std::size_t entries = EntriesIn(scratch.Path());

        // Growing the file, then cutting it shorter. The inode is compared after the first
        // save: the second may well get the number the first one freed.
        // The user has a home of their own, where a copy of the old bytes may go for a while.
        ScratchFolder home;
        ASSERT_EQ(chown(home.Path().c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
        const auto saveUnprivileged = [&](const std::string& bytes) {
            return RunUnprivileged(
                [&] {
                    setenv("HOME", home.Path().c_str(), 1);
                    unsetenv("XDG_RUNTIME_DIR");
                    unsetenv("XDG_CACHE_HOME");
                    ReplaceWholeFile(path, bytes);
                    return true;
                },
                save.groups);
        };
        EXPECT_TRUE(saveUnprivileged(longer));
        EXPECT_EQ(ReadBytes(path), longer);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, save.inPlace);
        EXPECT_TRUE(saveUnprivileged("new"));
        for (const auto& entry : fs::directory_iterator(scratch.Path())) {
            EXPECT_EQ(ReadBytes(entry.path().string()), "new") << entry.path();
        }
        EXPECT_EQ(EntriesIn(scratch.Path()), entries);
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(AttributeOf(path, "user.origin"), origin);
        EXPECT_EQ(AttributeOf(path, "system.posix_acl_access"), acl);
    }
    if (!unsupported.empty()) {
        GTEST_SKIP() << "the scratch file system cannot make these: " << unsupported;
    }
}

TEST(ReplaceWholeFileOnPosix, AFolderWithoutRightsRaisesTheCreateError) {
    ScratchFolder scratch;
    const std::string folder = UnwritableFolder(scratch);
    if (folder.empty()) {
        GTEST_SKIP() << "no folder here refuses new files";
    }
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
        return testing::Value([&] { ReplaceWholeFile(path, "new"); }, Throws<EFCreateError>());
    }));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(EntriesIn(scratch.Path()), 1u);
}
