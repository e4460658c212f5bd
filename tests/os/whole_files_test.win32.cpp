// Whole files on Windows: devices and pipes refused; replacing a file: a file another program
// holds is refused and left as it was, a link keeps its place, a file with a second name is
// rewritten in place with a copy of its old bytes kept meanwhile, and a replace that fails
// after moving the old file away never loses the new bytes.
#include "os/file_errors.h"
#include "os/files.h"
#include "os/native_files.h"
#include "os/whole_files.h"
#include "os/whole_files_replace.win32.h"
#include "test_support/test_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>

using namespace redcode::test_support;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(ReplaceWholeFileOnWindows, AFileAnotherProgramHoldsRaisesTheCreateErrorAndStaysAsItWas) {
    ScratchFolder scratch;
    const std::string path = scratch.File("held.red");
    WriteBytes(path, "old content");
    const HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_THROW(redcode::os::ReplaceWholeFile(path, "new"), EFCreateError);
    CloseHandle(other);
    EXPECT_EQ(ReadBytes(path), "old content");
}

// NUL, COM1 and a named pipe open as readily as a file; Load refuses them rather than read
// nothing (or wait on the pipe), and Save rather than write into them or beside them. Neither
// opens them to find out: the pipe's one instance is still free for its own client.
TEST(WholeFilesOnWindows, ADeviceOrPipeIsRefusedByLoadAndSaveWithoutOpeningIt) {
    const std::string pipe =
        "\\\\.\\pipe\\redcode-whole-files-" + std::to_string(GetCurrentProcessId());
    const HANDLE server =
        CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    for (const std::string& path :
         {std::string("NUL"), std::string("COM1"), std::string("con.red"), pipe}) {
        SCOPED_TRACE(path);
        EXPECT_THAT([&] { redcode::os::ReadWholeFile(path); },
                    ThrowsMessage<EFOpenError>(
                        StrEq("Cannot open file \"" + path + "\". Not a regular file")));
        EXPECT_THAT([&] { redcode::os::ReplaceWholeFile(path, "new"); },
                    ThrowsMessage<EFCreateError>(
                        StrEq("Cannot create file \"" + path + "\". Not a regular file")));
    }
    const HANDLE client = CreateFileA(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(client, INVALID_HANDLE_VALUE) << "the pipe's instance was taken: " << GetLastError();
    if (client != INVALID_HANDLE_VALUE) {
        CloseHandle(client);
    }
    CloseHandle(server);
}

// Put in place of a file with a second name, a new file would leave that name the old text.
TEST(ReplaceWholeFileOnWindows, AFileWithASecondNameIsRewrittenInPlaceForBothNames) {
    ScratchFolder scratch;
    const std::string path = scratch.File("warrior.red"), second = scratch.File("second.red");
    WriteBytes(path, "old content, longer than the new");
    ASSERT_TRUE(CreateHardLinkA(second.c_str(), path.c_str(), nullptr));
    const std::string longer = "new" + std::string(10000, 'x');
    for (const std::string& bytes : {longer, std::string("new")}) {
        redcode::os::ReplaceWholeFile(path, bytes);
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_EQ(ReadBytes(second), bytes);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

namespace {

// A symbolic link to a file, given relative to the link's folder. Windows makes them only with
// a privilege or in developer mode, and Wine only pretends to: false when none was made.
bool MakeFileLink(const std::string& link, const std::string& target) {
    CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD attributes = GetFileAttributesA(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

} // namespace

TEST(ReplaceWholeFileOnWindows, ThroughALinkTheFileItNamesIsWrittenAndTheLinkStays) {
    for (const bool fileExists : {true, false}) {
        SCOPED_TRACE(fileExists ? "to a file" : "to no file yet");
        ScratchFolder scratch;
        const std::filesystem::path files = scratch.Path() / "files";
        std::filesystem::create_directory(files);
        const std::string real = (files / "warrior.red").string();
        const std::string link = scratch.File("warrior.red");
        if (fileExists) {
            WriteBytes(real, "old");
        }
        if (!MakeFileLink(link, "files\\warrior.red")) {
            GTEST_SKIP() << "no symbolic links can be made here";
        }

        redcode::os::ReplaceWholeFile(link, "new");
        EXPECT_EQ(ReadBytes(real), "new");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

namespace {

// Plays ReplaceFileW failing at its last step, after it has moved the old file away: the old
// file is gone and the new bytes exist only under the temporary name.
bool ReplaceFailingAfterMovingTheOldFileAway(const std::wstring& replaced, const std::wstring&) {
    DeleteFileW(replaced.c_str());
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return false;
}

// The same, where something then takes the old file's name, so the new file cannot follow.
bool ReplaceFailingWhileTheNameIsTaken(const std::wstring& replaced,
                                       const std::wstring& replacement) {
    ReplaceFailingAfterMovingTheOldFileAway(replaced, replacement);
    CreateDirectoryW(replaced.c_str(), nullptr);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return false;
}

// Plays the swap refused before anything moved: the file turned read-only, or another
// program opened it, after its check.
bool ReplaceRefused(const std::wstring&, const std::wstring&) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

// Every file in the folder with its bytes, by name.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = ReadBytes(entry.path().string());
        }
    }
    return files;
}

} // namespace

TEST(ReplaceStepFailing, AfterTheOldFileWasMovedAwayTheNewFileStillTakesItsPlace) {
    ScratchFolder scratch;
    const std::string path = scratch.File("warrior.red");
    WriteBytes(path, "old content");
    const redcode::os::ScopedReplaceFileStep failing(ReplaceFailingAfterMovingTheOldFileAway);
    redcode::os::ReplaceWholeFile(path, "new content");
    EXPECT_EQ(FilesIn(scratch.Path()),
              (std::map<std::string, std::string>{{"warrior.red", "new content"}}));
}

TEST(ReplaceStepFailing, WhenTheNewFileCannotFollowItIsKeptAndTheWriteErrorRaised) {
    ScratchFolder scratch;
    const std::string path = scratch.File("warrior.red");
    WriteBytes(path, "old content");
    const redcode::os::ScopedReplaceFileStep failing(ReplaceFailingWhileTheNameIsTaken);
    EXPECT_THROW(redcode::os::ReplaceWholeFile(path, "new content"), EWriteError);
    const auto files = FilesIn(scratch.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->second, "new content"); // the temporary file, beside the target
    RemoveDirectoryA(path.c_str());
}

// The new bytes were written; only their place was refused: the user reads why, not that the
// disk is full, and finds the old file as it was and no stray temporary file.
TEST(ReplaceStepFailing, ARefusedSwapRaisesTheCreateErrorWithTheSystemsReason) {
    ScratchFolder scratch;
    const std::string path = scratch.File("warrior.red");
    WriteBytes(path, "old content");
    const redcode::os::ScopedReplaceFileStep refusing(ReplaceRefused);
    EXPECT_THAT([&] { redcode::os::ReplaceWholeFile(path, "new content"); },
                ThrowsMessage<EFCreateError>(StrEq(
                    "Cannot create file \"" + path + "\". " +
                    TrimSystemErrorText(redcode::os::native::SystemMessage(ERROR_ACCESS_DENIED)))));
    EXPECT_EQ(FilesIn(scratch.Path()),
              (std::map<std::string, std::string>{{"warrior.red", "old content"}}));
}

namespace {

// A file with a second name, which a save therefore rewrites in place.
std::string FileWithASecondName(const ScratchFolder& scratch, const std::string& name) {
    const std::string path = scratch.File(name);
    WriteBytes(path, "old content");
    EXPECT_TRUE(
        CreateHardLinkW(PathOf(scratch.File("second.red")).c_str(), PathOf(path).c_str(), nullptr));
    return path;
}

} // namespace

// Rewritten in place, a file's old bytes are kept in a copy beside it until the new ones are
// flushed: a save cut short leaves the copy, under the first name no earlier copy holds; a save
// that ends well removes its own copy and leaves the earlier one.
TEST(ReplaceWholeFileInPlace, KeepsTheOldBytesInACopyUntilTheNewOnesAreFlushed) {
    ScratchFolder scratch;
    const std::string path = FileWithASecondName(scratch, "warrior.red");
    {
        const redcode::os::ScopedInPlaceWriteStep cutShort(
            [](void* file, std::string_view bytes) -> unsigned long {
                DWORD written = 0;
                WriteFile(file, bytes.data(), 3, &written, nullptr);
                return ERROR_DISK_FULL;
            });
        EXPECT_THROW(redcode::os::ReplaceWholeFile(path, "NEW TEXT"), EWriteError);
    }
    EXPECT_EQ(ReadBytes(scratch.File("warrior.red.before-save")), "old content");

    std::map<std::string, std::string> whileWriting;
    {
        const redcode::os::ScopedInPlaceWriteStep watching(
            [&](void* file, std::string_view bytes) -> unsigned long {
                whileWriting = FilesIn(scratch.Path());
                DWORD written = 0;
                const bool wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                                             &written, nullptr);
                return wrote && written == bytes.size() ? 0 : ERROR_WRITE_FAULT;
            });
        redcode::os::ReplaceWholeFile(path, "newer");
    }
    EXPECT_EQ(whileWriting["warrior.red.before-save-2"], "NEW content");
    EXPECT_EQ(FilesIn(scratch.Path()),
              (std::map<std::string, std::string>{{"second.red", "newer"},
                                                  {"warrior.red", "newer"},
                                                  {"warrior.red.before-save", "old content"}}));
}

// Where no copy can be made, beside the file or in the user's work folder, the save is refused
// before the file changes, naming the copy it tried last. Here the name: at 250 characters it
// leaves no room for the copy's ending in either folder, a name holding 255.
TEST(ReplaceWholeFileInPlace, WithNoPlaceForACopyIsRefusedAndChangesNothing) {
    ScratchFolder scratch;
    const std::string name(250, 'w');
    const std::string path = FileWithASecondName(scratch, name);
    EXPECT_THAT([&] { redcode::os::ReplaceWholeFile(path, "new content"); },
                ThrowsMessage<EFCreateError>(
                    StartsWith("Cannot create file \"" +
                               redcode::os::WorkFolderFor(redcode::os::ProgramFolder()) + name +
                               ".before-save\". ")));
    EXPECT_EQ(FilesIn(scratch.Path()), (std::map<std::string, std::string>{
                                           {"second.red", "old content"}, {name, "old content"}}));
}
