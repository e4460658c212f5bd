// TRedcodeCompiler's work files and the compile script it writes.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "os/files.h"
#include "test_support/test_folders.h"

#include <filesystem>
#include <gtest/gtest.h>

using redcode::test_support::ScratchFolder;
namespace fs = std::filesystem;

// The blank in the folder shows why each path is quoted. Both del lines must come before pmarsw95,
// or they would delete the new results.
TEST(CompileScript, IsThreeQuotedLinesEndedByCrLf) {
    const TRedcodeCompiler compiler("/p q/");
    EXPECT_EQ(compiler.BatchText, "del \"/p q/OutputText.red\"\r\n"
                                  "del \"/p q/ErrorText.txt\"\r\n"
                                  "pmarsw95 \"/p q/InputText.red\" -W \"/p q/OutputText.red\" 2> "
                                  "\"/p q/ErrorText.txt\"\r\n");
    EXPECT_EQ(compiler.InputFileName, "/p q/InputText.red");
    EXPECT_EQ(compiler.BatchFileName, "/p q/Compile.bat");
}

TEST(CompileScript, Holds108And5BytesForEachByteOfTheFolder) {
    for (const std::string& folder : {std::string("/"), std::string("C:\\"),
                                      std::string("/tmp/a b/"), std::string(200, 'x') + "/"}) {
        EXPECT_EQ(TRedcodeCompiler(folder).BatchText.size(), 108 + 5 * folder.size()) << folder;
    }
}

// A batch file reads "%name%" as a variable even between quotes; "%%" is its one '%'.
TEST(CompileScript, DoublesEachPercentSignOfTheFolder) {
    const TRedcodeCompiler compiler("/50% off %PATH%/");
    // Searching backwards from position 0 can match only at the start, so this checks the script's
    // first line.
    EXPECT_EQ(compiler.BatchText.rfind("del \"/50%% off %%PATH%%/OutputText.red\"\r\n", 0), 0u)
        << compiler.BatchText;
    // Three percent signs add three bytes to each of the five paths: 108 + 5 * (16 + 3) = 203.
    EXPECT_EQ(compiler.BatchText.size(), 108 + 5 * (std::string("/50% off %PATH%/").size() + 3));
    // The file name keeps single signs, because only the batch file's text is subject to the
    // doubling.
    EXPECT_EQ(compiler.OutputFileName, "/50% off %PATH%/OutputText.red");
}

TEST(CompilerConstruction, UsesTheProgramFolderAndTouchesNoFile) {
    EXPECT_EQ(TRedcodeCompiler().OutputFileName, redcode::os::ProgramFolder() + "OutputText.red");
    ScratchFolder scratch;
    const TRedcodeCompiler compiler(scratch.WithSeparator());
    // The constructor may work out names and script text, but must leave the folder empty.
    EXPECT_TRUE(fs::is_empty(scratch.Path()));
}
