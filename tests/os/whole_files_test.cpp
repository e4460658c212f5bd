// Reading and writing whole files, and replacing a file's content without ever leaving it cut
// short.
#include "os/file_errors.h"
#include "os/files.h"
#include "os/whole_files.h"
#include "test_support/test_folders.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace redcode::test_support;
using redcode::os::ReadWholeFile;
using redcode::os::ReplaceWholeFile;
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

// The readers that report with false, on the four kinds of path a caller meets.
TEST(WholeFileReaders, AnAbsentFileOrAFolderIsEmptyToOneAndAFailureToTheOther) {
    ScratchFolder scratch;
    const std::string bytes("a\r\n\0\x80\xff\rb\n", 9);
    WriteBytes(scratch.File("source.red"), bytes);
    WriteBytes(scratch.File("empty.red"), "");
    fs::create_directory(scratch.Path() / "folder");
    const struct {
        const char* name;
        std::string content; // what both readers give; a folder or absent file: the first only
        bool present;
    } cases[] = {
        {"source.red", bytes, true},
        {"empty.red", "", true},
        {"absent.red", "", false},
        {"folder", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got = "from before";
        EXPECT_TRUE(redcode::os::ReadWholeFileAbsentAsEmpty(scratch.File(c.name), got));
        EXPECT_EQ(got, c.content);

        got = "from before";
        EXPECT_EQ(redcode::os::ReadWholeFileNoThrow(scratch.File(c.name), got), c.present);
        EXPECT_EQ(got, c.content);
    }
}

// A work file: whatever it held before is gone, and a folder in its place is no file to write.
TEST(WriteWholeFile, LeavesExactlyTheNewBytesOrRaisesTheCreateError) {
    ScratchFolder scratch;
    const std::string path = scratch.File("InputText.red");
    WriteBytes(path, "an older and longer content");
    const std::string bytes("a\0\tb\x80\xff\r\n", 8);
    redcode::os::WriteWholeFile(path, bytes);
    EXPECT_EQ(ReadBytes(path), bytes);
    redcode::os::WriteWholeFile(path, "");
    EXPECT_EQ(ReadBytes(path), "");
    fs::create_directory(scratch.Path() / "folder");
    EXPECT_THROW(redcode::os::WriteWholeFile(scratch.File("folder"), "x"), EFCreateError);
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

// Names of any script reach their own file, never a look-alike of it: Łódź.red is not
// Lódz.red, and a name no 8-bit code page holds is no "??????".
TEST(WholeFiles, ANameInAnyScriptReadsAndWritesThatFileAndNoOther) {
    const std::string names[] = {
        "\u0141\u00f3d\u017a.red",                  // Łódź, beside Lódz
        "\u041c\u043e\u0441\u043a\u0432\u0430.red", // Cyrillic
        "\u0395\u03bb\u03bb\u03ac\u03b4\u03b1.red", // Greek
        "\u4e2d\u6587 \u6230\u58eb.red",            // CJK, with a blank
        "\U0001f409 dragon.red",                    // outside the 16-bit range
        "Caf\u00e9 \u00df.red",                     // in the ANSI code page after all
    };
    const std::string lookAlike = "L\u00f3dz.red";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ScratchFolder scratch;
        WriteBytes(scratch.File(name), "own text");
        WriteBytes(scratch.File(lookAlike), "look-alike's text");
        EXPECT_EQ(ReadWholeFile(scratch.File(name)), "own text");
        ReplaceWholeFile(scratch.File(name), "new text");
        EXPECT_EQ(ReadBytes(scratch.File(name)), "new text");
        EXPECT_EQ(ReadBytes(scratch.File(lookAlike)), "look-alike's text");
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()),
                  2);
    }
}
