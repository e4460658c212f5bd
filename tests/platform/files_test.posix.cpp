// File services on POSIX: the reasons strerror gives, links, and folders that refuse new files.
#include "platform/files/file_errors.h"
#include "platform/files/files.h"
#include "platform/files/whole_files.h"
#include "tests/support/test_system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using platform::File;
using testing_support::ScratchFolder;

namespace fs = std::filesystem;

TEST(FileExistsOnPosix, ALinkToAFolderCountsAsAbsent) {
    ScratchFolder scratch;
    fs::create_directory(scratch.Path() / "folder");
    fs::create_directory_symlink(scratch.Path() / "folder", scratch.Path() / "link to folder");
    EXPECT_FALSE(platform::FileExists(scratch.File("link to folder")));
}

TEST(FileErrorsOnPosix, GiveThePathAndStrerrorsText) {
    ScratchFolder scratch;
    const std::string absent = scratch.File("absent");
    try {
        File::OpenForReading(absent);
        FAIL();
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + absent + "\". " + std::strerror(ENOENT));
    }

    const std::string folder = testing_support::UnwritableFolder(scratch);
    if (folder.empty())
        GTEST_SKIP() << "no folder here refuses new files";
    const std::string path = folder + "InputText.red";
    try {
        File::CreateForWriting(path);
        FAIL() << "created " << path;
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create file \"" + path + "\". " + std::strerror(EACCES));
    }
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
        {"saving over it", [&] { platform::ReplaceWholeFile(path, "new"); }},
    };
    for (const auto& [what, create] : attempts) {
        try {
            create();
            ADD_FAILURE() << what << " succeeded";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(std::string(error.what()), inUse) << what;
        }
    }
}
