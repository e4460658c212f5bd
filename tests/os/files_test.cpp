// File services: program folder, existence test, create/open with their errors, reads and writes.
#include "os/file_errors.h"
#include "os/files.h"
#include "test_support/test_folders.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using redcode::os::File;
using redcode::os::FileExists;
using redcode::test_support::ReadBytes;
using redcode::test_support::ScratchFolder;
using redcode::test_support::WriteBytes;
using testing::AllOf;
using testing::EndsWith;
using testing::Gt;
using testing::Not;
using testing::ResultOf;
using testing::SizeIs;
using testing::StartsWith;
using testing::ThrowsMessage;

namespace fs = std::filesystem;

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutableWithItsSeparator) {
    const std::string folder = redcode::os::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), static_cast<char>(fs::path::preferred_separator));
    EXPECT_TRUE(FileExists(folder + TEST_EXECUTABLE_NAME));
}

TEST(FileExists, CountsOnlyWhatIsNotAFolder) {
    ScratchFolder scratch;
    WriteBytes(scratch.File("full"), "x");
    WriteBytes(scratch.File("empty"), "");
    fs::create_directory(scratch.Path() / "folder");

    EXPECT_TRUE(FileExists(scratch.File("full")));
    EXPECT_TRUE(FileExists(scratch.File("empty")));
    EXPECT_FALSE(FileExists(scratch.File("folder")));
    EXPECT_FALSE(FileExists(scratch.File("absent")));
}

TEST(FileCreate, CutsAnExistingFileAndWritesEveryByte) {
    ScratchFolder scratch;
    const std::string path = scratch.File("work file");
    WriteBytes(path, "an older and longer content");
    const std::string bytes("a\0\tb\x80\xff", 6);
    {
        File file = File::CreateForWriting(path);
        EXPECT_EQ(file.Size(), 0);
        EXPECT_FALSE(file.WriteAll(bytes.data(), bytes.size()));
    }
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(FileCreate, RefusesAFileAnotherHandleHoldsAndLeavesItsContent) {
    ScratchFolder scratch;
    const std::string path = scratch.File("held");
    {
        File holder = File::CreateForWriting(path);
        holder.WriteAll("kept", 4);
        EXPECT_THROW(File::CreateForWriting(path), EFCreateError);
    }
    EXPECT_EQ(ReadBytes(path), "kept");
}

TEST(FileCreate, RefusesAFolder) {
    ScratchFolder scratch;
    fs::create_directory(scratch.Path() / "InputText.red");
    EXPECT_THROW(File::CreateForWriting(scratch.File("InputText.red")), EFCreateError);
}

TEST(FileOpen, ReadsAWholeFileInOneRequest) {
    ScratchFolder scratch;
    const std::string bytes(100000, '\x9c');
    WriteBytes(scratch.File("result"), bytes);
    File file = File::OpenForReading(scratch.File("result"));
    ASSERT_EQ(file.Size(), 100000);
    std::string got(bytes.size(), '\0');
    const redcode::os::Result<std::size_t> read = file.Read(got.data(), got.size());
    ASSERT_TRUE(read.Ok()) << read.Error().reason;
    EXPECT_EQ(read.Value(), bytes.size());
    EXPECT_EQ(got, bytes);
}

TEST(FileOpen, RaisesTheOpenErrorWithTheSystemsTrimmedReason) {
    ScratchFolder scratch;
    fs::create_directory(scratch.Path() / "folder");
    const auto lastCharacter = [](const std::string& message) {
        return static_cast<unsigned char>(message.back());
    };
    for (const std::string& path : {scratch.File("absent"), scratch.File("folder")}) {
        const std::string start = "Cannot open file \"" + path + "\". ";
        EXPECT_THAT([&] { File::OpenForReading(path); },
                    ThrowsMessage<EFOpenError>(AllOf(StartsWith(start), SizeIs(Gt(start.size())),
                                                     ResultOf(lastCharacter, Gt(' ')),
                                                     Not(EndsWith(".")))));
    }
}
