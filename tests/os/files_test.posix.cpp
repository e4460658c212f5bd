// File services on POSIX: the reasons strerror gives, links, and folders that refuse new files.
#include "os/file_errors.h"
#include "os/files.h"
#include "os/native_files.h"
#include "os/whole_files.h"
#include "test_support/test_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

using redcode::os::File;
using redcode::test_support::ScratchFolder;
using testing::StrEq;
using testing::ThrowsMessage;

namespace fs = std::filesystem;

TEST(FileExistsOnPosix, ALinkToAFolderCountsAsAbsent) {
    ScratchFolder scratch;
    fs::create_directory(scratch.Path() / "folder");
    fs::create_directory_symlink(scratch.Path() / "folder", scratch.Path() / "link to folder");
    EXPECT_FALSE(redcode::os::FileExists(scratch.File("link to folder")));
}

TEST(FileErrorsOnPosix, GiveThePathAndStrerrorsText) {
    ScratchFolder scratch;
    const std::string absent = scratch.File("absent");
    EXPECT_THAT([&] { File::OpenForReading(absent); },
                ThrowsMessage<EFOpenError>(
                    StrEq("Cannot open file \"" + absent + "\". " + std::strerror(ENOENT))));

    const std::string folder = redcode::test_support::UnwritableFolder(scratch);
    if (folder.empty()) {
        GTEST_SKIP() << "no folder here refuses new files";
    }
    const std::string path = folder + "InputText.red";
    EXPECT_THAT([&] { File::CreateForWriting(path); },
                ThrowsMessage<EFCreateError>(
                    StrEq("Cannot create file \"" + path + "\". " + std::strerror(EACCES))));
}

// A lock held by another copy is not "Resource temporarily unavailable" to the user.
TEST(FileErrorsOnPosix, AFileAnotherProgramHoldsIsSaidToBeInUse) {
    ScratchFolder scratch;
    const std::string path = scratch.File("held.red");
    File holder = File::CreateForWriting(path);
    const std::string inUse = "Cannot create file \"" + path +
                              "\". The process cannot access the file because it is being used "
                              "by another process";
    using Attempt = std::pair<const char*, std::function<void()>>;
    const std::vector<Attempt> attempts = {
        {"creating it", [&] { File::CreateForWriting(path); }},
        {"saving over it", [&] { redcode::os::ReplaceWholeFile(path, "new"); }},
    };
    for (const auto& [what, create] : attempts) {
        EXPECT_THAT(create, ThrowsMessage<EFCreateError>(StrEq(inUse))) << what;
    }
}

// Installed under /usr the program's folder refuses the work files: they go to a folder of the
// user's own, made for that user alone.
TEST(WorkFolderOnPosix, IsTheProgramsFolderWhereWritableElseTheUsersOwn) {
    struct Case {
        const char* description;
        const char* program;
        std::vector<std::pair<const char*, const char*>> environment; // nullptr unsets
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a writable program folder", "writable", {{"XDG_RUNTIME_DIR", "{s}/run"}}, "writable/"},
        {"the runtime folder",
         "refusing",
         {{"XDG_RUNTIME_DIR", "{s}/run"}, {"XDG_CACHE_HOME", "{s}/cache"}},
         "run/tarnwicks-redcode-editor/"},
        {"the cache folder, made with its parents",
         "refusing",
         {{"XDG_RUNTIME_DIR", nullptr}, {"XDG_CACHE_HOME", "{s}/cache/deeper"}},
         "cache/deeper/tarnwicks-redcode-editor/"},
        {"the home's cache when the variables are unset or relative",
         "refusing",
         {{"XDG_RUNTIME_DIR", ""}, {"XDG_CACHE_HOME", "relative"}, {"HOME", "{s}/home"}},
         "home/.cache/tarnwicks-redcode-editor/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ScratchFolder scratch;
        const std::string s = scratch.Path().string();
        fs::permissions(scratch.Path(), fs::perms::all);
        for (const char* folder : {"writable", "run", "home"}) {
            fs::create_directory(scratch.Path() / folder);
            fs::permissions(scratch.Path() / folder, fs::perms::all);
        }
        fs::create_directory(scratch.Path() / "refusing");
        auto expand = [&](std::string text) {
            if (const auto at = text.find("{s}"); at != std::string::npos) {
                text.replace(at, 3, s);
            }
            return text;
        };
        EXPECT_TRUE(redcode::test_support::RunUnprivileged([&] {
            for (const auto& [name, value] : c.environment) {
                value == nullptr ? unsetenv(name) : setenv(name, expand(value).c_str(), 1);
            }
            const std::string folder = redcode::os::WorkFolderFor(s + "/" + c.program + "/");
            struct stat status {};
            const bool made = stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
            const bool own =
                std::string(c.program) == "writable" || (status.st_mode & 0777) == 0700;
            if (folder != s + "/" + c.expected || !made || !own) {
                std::fprintf(stderr, "got %s, mode %o\n", folder.c_str(), status.st_mode & 0777);
            }
            return folder == s + "/" + c.expected && made && own;
        }));
        EXPECT_TRUE(fs::is_empty(scratch.Path() / "writable")); // the trial leaves nothing
    }
}

// A place another user could reach is passed over for the next: the user's folder there must
// be a real folder, not a link, of the user's own; one of the user's own that others may enter
// is closed to them and used.
TEST(WorkFolderOnPosix, APlaceAnotherUserPreparedIsPassedOverAndTheUsersOwnIsClosed) {
    ScratchFolder scratch;
    const std::string s = scratch.Path().string();
    fs::permissions(scratch.Path(), fs::perms::all);
    for (const char* shared : {"shared", "linked"}) {
        fs::create_directory(scratch.Path() / shared);
        fs::permissions(scratch.Path() / shared, fs::perms::all | fs::perms::sticky_bit);
    }
    // The other user's folder in the first shared place, open to all; a link to a folder of the
    // other user's in the second.
    ASSERT_TRUE(redcode::test_support::RunUnprivileged(
        [&] {
            const std::string planted = s + "/shared/tarnwicks-redcode-editor";
            fs::create_directory(s + "/trap");
            fs::create_directory_symlink(s + "/trap", s + "/linked/tarnwicks-redcode-editor");
            return mkdir(planted.c_str(), 0777) == 0 && chmod(planted.c_str(), 0777) == 0;
        },
        {}, redcode::test_support::kOtherUnprivilegedUser));
    fs::create_directory(scratch.Path() / "refusing");
    for (const char* runtime : {"shared", "linked"}) {
        SCOPED_TRACE(runtime);
        EXPECT_TRUE(redcode::test_support::RunUnprivileged([&] {
            setenv("XDG_RUNTIME_DIR", (s + "/" + runtime).c_str(), 1);
            setenv("XDG_CACHE_HOME", (s + "/shared/cache").c_str(), 1);
            const redcode::os::WorkFolderChoice choice =
                redcode::os::ChooseWorkFolder(s + "/refusing/");
            return choice.folder == s + "/shared/cache/tarnwicks-redcode-editor/" &&
                   !choice.problem;
        }));
    }
    EXPECT_TRUE(fs::is_empty(scratch.Path() / "trap"));

    // The user's own folder left open, as an older version or a hand may have made it.
    EXPECT_TRUE(redcode::test_support::RunUnprivileged([&] {
        const std::string own = s + "/shared/cache/tarnwicks-redcode-editor";
        chmod(own.c_str(), 0755);
        setenv("XDG_RUNTIME_DIR", (s + "/linked").c_str(), 1);
        setenv("XDG_CACHE_HOME", (s + "/shared/cache").c_str(), 1);
        struct stat status {};
        return redcode::os::WorkFolderFor(s + "/refusing/") == own + "/" &&
               stat(own.c_str(), &status) == 0 && (status.st_mode & 07777) == 0700;
    }));
}

// Past a place that cannot be used the chain goes on: a runtime folder the user may not write,
// then the caches, then the home of the user database when HOME is unset. Where none works,
// the choice keeps the folder tried last and the system's reason.
TEST(WorkFolderOnPosix, TheChainGoesOnPastAnUnusablePlaceAndNamesTheLastOneWhereNoneWorks) {
    ScratchFolder scratch;
    const std::string s = scratch.Path().string();
    fs::permissions(scratch.Path(), fs::perms::all);
    fs::create_directory(scratch.Path() / "refusing");
    fs::create_directory(scratch.Path() / "home");
    fs::permissions(scratch.Path() / "home", fs::perms::all);
    EXPECT_TRUE(redcode::test_support::RunUnprivileged([&] {
        setenv("XDG_RUNTIME_DIR", (s + "/refusing").c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
        setenv("HOME", (s + "/home").c_str(), 1);
        return redcode::os::WorkFolderFor(s + "/refusing/") ==
               s + "/home/.cache/tarnwicks-redcode-editor/";
    }));
    // nobody's home in the user database, /nonexistent, cannot be made.
    EXPECT_TRUE(redcode::test_support::RunUnprivileged([&] {
        setenv("XDG_RUNTIME_DIR", (s + "/refusing").c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
        unsetenv("HOME");
        const redcode::os::WorkFolderChoice choice =
            redcode::os::ChooseWorkFolder(s + "/refusing/");
        return choice.folder == "/nonexistent/.cache/tarnwicks-redcode-editor/" && choice.problem &&
               choice.problem->code == EACCES &&
               choice.problem->reason == redcode::os::SystemErrorOf(EACCES).reason;
    }));
}

// A link in a work file's place is never written through.
TEST(FileCreate, RefusesASymbolicLinkInTheWorkFilesPlace) {
    ScratchFolder scratch;
    redcode::test_support::WriteBytes(scratch.File("victim.txt"), "the user's own");
    fs::create_symlink(scratch.Path() / "victim.txt", scratch.Path() / "InputText.red");
    EXPECT_THROW(File::CreateForWriting(scratch.File("InputText.red")), EFCreateError);
    EXPECT_EQ(redcode::test_support::ReadBytes(scratch.File("victim.txt")), "the user's own");
}

// A descriptor is closed once, by whoever holds it last, and closing it leaves errno to the
// failure being reported.
TEST(OwnedHandle, ClosesOnceByItsLastHolderAndKeepsErrno) {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    redcode::os::OwnedHandle first(fd);
    redcode::os::OwnedHandle last(std::move(first));
    EXPECT_FALSE(first.Valid());
    first.Close();
    EXPECT_NE(fcntl(fd, F_GETFD), -1) << "closed by a holder that had given it away";
    errno = ENOSPC;
    last.Close();
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    EXPECT_FALSE(last.Valid());
}
