// File services on POSIX: the reasons strerror gives, links, and folders that refuse new files.
#include "platform/files/file_errors.h"
#include "platform/files/files.h"
#include "tests/support/test_system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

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
