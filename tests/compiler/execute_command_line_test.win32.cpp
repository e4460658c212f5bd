// The process runner on Windows: CreateProcessW runs a batch script through the command
// interpreter, in the program's folder.
#include "compiler/unit_execute_command_line_version_001.h"
#include "os/files.h"
#include "test_support/test_system.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

using namespace redcode::test_support;

namespace {

constexpr std::uint16_t kHidden = 0;

class ExecuteCommandLineTest : public testing::Test {
protected:
    ScratchFolder scratch{"run a script"};

    std::string Script(const std::string& lines) {
        const std::string script = scratch.File("Compile.bat");
        WriteBytes(script, lines);
        return script;
    }
};

} // namespace

TEST_F(ExecuteCommandLineTest, RunsAScriptWhosePathHasBlanksAndWaitsForItsEnd) {
    const std::string marker = scratch.File("ran.txt");
    EXPECT_TRUE(ExecuteCommandLine(Script("echo ran> \"" + marker + "\"\r\n"), kHidden));
    EXPECT_EQ(ReadBytes(marker), "ran\r\n");
}

// cmd.exe looks for a program named by a bare word in its working folder first: that is the
// program's own, not the folder it was started from.
TEST_F(ExecuteCommandLineTest, RunsTheScriptInTheProgramsFolderWhereverItWasStartedFrom) {
    const ScopedWorkingFolder elsewhere(scratch.Path());
    const std::string marker = scratch.File("working folder.txt");
    EXPECT_TRUE(ExecuteCommandLine(Script("cd> \"" + marker + "\"\r\n"), kHidden));
    const std::string folder = redcode::os::ProgramFolder();
    EXPECT_EQ(ReadBytes(marker), folder.substr(0, folder.size() - 1) + "\r\n");
}

// The window shows only that the script did not run; why not goes to the error stream.
TEST_F(ExecuteCommandLineTest, AMissingPathIsFalseAtOnceAndTheErrorStreamSaysWhy) {
    const std::string absent = scratch.File("absent.bat");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ExecuteCommandLine(absent, kHidden));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("Cannot run \"" + absent + "\": "), 0u) << said;
    EXPECT_NE(said.find("(system error 2)"), std::string::npos) << said; // ERROR_FILE_NOT_FOUND
}

TEST_F(ExecuteCommandLineTest, AScriptEndingWithAnErrorStatusIsTrue) {
    EXPECT_TRUE(ExecuteCommandLine(Script("exit /b 3\r\n"), kHidden));
}

namespace {

// Wine now and then refuses a start while the consoles of earlier runs are still closing; a
// second try a moment later must succeed. A refused start holds no handle either.
bool StartedWithinTwoTries(const std::string& script) {
    if (ExecuteCommandLine(script, kHidden)) {
        return true;
    }
    Sleep(200);
    return ExecuteCommandLine(script, kHidden);
}

} // namespace

TEST_F(ExecuteCommandLineTest, ManyRunsLeaveNoHandleBehind) {
    const std::string script = Script("exit /b 0\r\n");
    ASSERT_TRUE(StartedWithinTwoTries(script)); // the first run may load what stays
    const int before = OpenHandleCount();
    for (int run = 0; run < 500; ++run) {
        ASSERT_TRUE(StartedWithinTwoTries(script)) << "run " << run;
    }
    EXPECT_EQ(OpenHandleCount(), before);
}
