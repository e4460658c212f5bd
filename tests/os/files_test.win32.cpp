// File services on Windows: share modes and the system's own error texts, trimmed.
#include "os/file_errors.h"
#include "os/files.h"
#include "test_support/test_folders.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

using redcode::os::File;
using redcode::test_support::ScratchFolder;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

std::string SystemText(DWORD code) {
    char text[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    return TrimSystemErrorText(text);
}

// Holds a file open the way another program might, sharing it as `share` allows.
class HeldFile {
public:
    HeldFile(const std::string& path, DWORD share)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() { CloseHandle(handle_); }
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

} // namespace

TEST(FileErrorsOnWindows, AWorkFileHeldWithoutSharingGivesTheCreateError) {
    ScratchFolder scratch;
    const std::string path = scratch.File("InputText.red");
    HeldFile other(path, 0);
    ASSERT_TRUE(other.Held());
    EXPECT_THAT([&] { File::CreateForWriting(path); },
                ThrowsMessage<EFCreateError>(StrEq("Cannot create file \"" + path + "\". " +
                                                   SystemText(ERROR_SHARING_VIOLATION))));
}

TEST(FileErrorsOnWindows, AResultFileHeldWithoutReadSharingGivesTheOpenError) {
    ScratchFolder scratch;
    const std::string path = scratch.File("ErrorText.txt");
    HeldFile other(path, FILE_SHARE_WRITE);
    ASSERT_TRUE(other.Held());
    EXPECT_THAT([&] { File::OpenForReading(path); },
                ThrowsMessage<EFOpenError>(StrEq("Cannot open file \"" + path + "\". " +
                                                 SystemText(ERROR_SHARING_VIOLATION))));
}

TEST(FileErrorsOnWindows, AResultFileHeldForWritingWithReadSharingCanBeRead) {
    ScratchFolder scratch;
    const std::string path = scratch.File("OutputText.red");
    HeldFile other(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(other.Held());
    EXPECT_NO_THROW(File::OpenForReading(path));
}

// A program folder the user may write keeps the work files, as an unpacked zip does; one that
// takes no new file (here: one that is gone), or one the installer installed, however writable,
// hands them to the user's local application data, where the folder is made, and a probe file
// is left in neither.
TEST(WorkFolderOnWindows, BesideTheUnpackedProgramWhereItsFolderTakesFilesElseInLocalAppData) {
    ScratchFolder program("program folder");
    EXPECT_EQ(redcode::os::WorkFolderFor(program.WithSeparator()), program.WithSeparator());
    EXPECT_TRUE(std::filesystem::is_empty(program.Path()));

    wchar_t* known = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)));
    const std::filesystem::path expected =
        std::filesystem::path(known) / L"Tarnwick's Redcode Editor";
    CoTaskMemFree(known);
    const std::string gone = program.WithSeparator() + "gone\\";
    EXPECT_EQ(redcode::os::WorkFolderFor(gone), expected.string() + "\\");
    EXPECT_TRUE(std::filesystem::is_directory(expected));

    ScratchFolder installed("installed program");
    std::ofstream(installed.File("installed.txt")) << "installed by the installer\n";
    EXPECT_EQ(redcode::os::WorkFolderFor(installed.WithSeparator()), expected.string() + "\\");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(installed.Path()), {}), 1);
}
