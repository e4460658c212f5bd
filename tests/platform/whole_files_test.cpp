// Reading whole files, and replacing a file's content without ever leaving it cut short.
#include "platform/files/file_errors.h"
#include "platform/files/files.h"
#include "platform/files/whole_files.h"
#include "tests/support/test_folders.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::ReadWholeFile;
using platform::ReplaceWholeFile;
namespace fs = std::filesystem;

TEST(ReadWholeFile, GivesEveryByteOrTheOpenError) {
    ScratchFolder scratch;
    const std::string bytes("a\r\n\0\x80\xff\rb\n", 9);
    WriteBytes(scratch.File("source.red"), bytes);
    WriteBytes(scratch.File("empty.red"), "");
    EXPECT_EQ(ReadWholeFile(scratch.File("source.red")), bytes);
    EXPECT_EQ(ReadWholeFile(scratch.File("empty.red")), "");
    EXPECT_THROW(ReadWholeFile(scratch.File("absent.red")), EFOpenError);
}

TEST(ReplaceWholeFile, WritesANewFileOrReplacesAnOldOneLeavingNothingElse) {
    ScratchFolder scratch;
    const std::string path = scratch.File("warrior.red");
    ReplaceWholeFile(path, "first");
    EXPECT_EQ(ReadBytes(path), "first");
    ReplaceWholeFile(path, std::string("\0second\r\n", 9));
    EXPECT_EQ(ReadBytes(path), std::string("\0second\r\n", 9));
    ReplaceWholeFile(path, "");
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1);
}
