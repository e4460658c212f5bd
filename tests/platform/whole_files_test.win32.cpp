// Replacing a file on Windows: a file another program holds is refused and left as it was, and
// a replace that fails after moving the old file away never loses the new bytes.
#include "platform/files/file_errors.h"
#include "platform/files/whole_files.h"
#include "platform/files/whole_files_replace.win32.h"
#include "tests/support/test_folders.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>

using namespace testing_support;

TEST(ReplaceWholeFileOnWindows, AFileAnotherProgramHoldsRaisesTheCreateErrorAndStaysAsItWas) {
    ScratchFolder scratch;
    const std::string path = scratch.File("held.red");
    WriteBytes(path, "old content");
    const HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_THROW(platform::ReplaceWholeFile(path, "new"), EFCreateError);
    CloseHandle(other);
    EXPECT_EQ(ReadBytes(path), "old content");
}

namespace {

// Plays ReplaceFileA failing at its last step, after it has moved the old file away: the old
// file is gone and the new bytes exist only under the temporary name.
bool ReplaceFailingAfterMovingTheOldFileAway(const char* replaced, const char*) {
    DeleteFileA(replaced);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return false;
}

// The same, where something then takes the old file's name, so the new file cannot follow.
bool ReplaceFailingWhileTheNameIsTaken(const char* replaced, const char* replacement) {
    ReplaceFailingAfterMovingTheOldFileAway(replaced, replacement);
    CreateDirectoryA(replaced, nullptr);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return false;
}

// Every file in the folder with its bytes, by name.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

class ReplaceStepFailing : public ::testing::Test {
protected:
    ~ReplaceStepFailing() override {
        platform::detail::replaceFileStep = platform::detail::SystemReplaceFile;
    }
};

} // namespace

TEST_F(ReplaceStepFailing, AfterTheOldFileWasMovedAwayTheNewFileStillTakesItsPlace) {
    ScratchFolder scratch;
    const std::string path = scratch.File("warrior.red");
    WriteBytes(path, "old content");
    platform::detail::replaceFileStep = ReplaceFailingAfterMovingTheOldFileAway;
    platform::ReplaceWholeFile(path, "new content");
    EXPECT_EQ(FilesIn(scratch.Path()),
              (std::map<std::string, std::string>{{"warrior.red", "new content"}}));
}

TEST_F(ReplaceStepFailing, WhenTheNewFileCannotFollowItIsKeptAndTheWriteErrorRaised) {
    ScratchFolder scratch;
    const std::string path = scratch.File("warrior.red");
    WriteBytes(path, "old content");
    platform::detail::replaceFileStep = ReplaceFailingWhileTheNameIsTaken;
    EXPECT_THROW(platform::ReplaceWholeFile(path, "new content"), EWriteError);
    const auto files = FilesIn(scratch.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->second, "new content"); // the temporary file, beside the target
    RemoveDirectoryA(path.c_str());
}
