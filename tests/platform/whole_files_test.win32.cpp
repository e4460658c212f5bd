// Replacing a file on Windows: a file another program holds is refused and left as it was.
#include "platform/files/file_errors.h"
#include "platform/files/whole_files.h"
#include "tests/support/test_folders.h"

#include <gtest/gtest.h>
#include <windows.h>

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
