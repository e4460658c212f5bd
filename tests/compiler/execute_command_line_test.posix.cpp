// The process runner on POSIX: starting the compile script in our interpreter and waiting for it.
#include "compiler/unit_execute_command_line_version_001.h"
#include "tests/support/test_system.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kHidden = 0;

// A scratch folder with blanks in its name, holding fake programs on PATH.
class ExecuteCommandLineTest : public testing::Test {
protected:
    ScratchFolder scratch{"run a script"};
    ScratchFolder programs{"fake programs"};
    ScopedSearchPath path{programs.Path().string()};

    std::string Script(const std::string& lines) {
        const std::string script = scratch.File("Compile.bat");
        WriteBytes(script, lines);
        return script;
    }
    void Program(const std::string& name, const std::string& body) {
        WriteScript(programs.File(name), body);
    }
};

} // namespace

TEST_F(ExecuteCommandLineTest, RunsAScriptWhosePathHasBlanksAndWaitsForItsEnd) {
    Program("slow", "sleep 0.2; printf '%s|%s' \"$1\" \"$2\" > \"$3\"");
    const std::string marker = scratch.File("ran");
    EXPECT_TRUE(ExecuteCommandLine(Script("slow \"a b\" c \"" + marker + "\"\r\n"), kHidden));
    EXPECT_EQ(ReadBytes(marker), "a b|c");
}

TEST_F(ExecuteCommandLineTest, StartsNothingForAPathThatIsNoReadableFile) {
    fs::create_directory(scratch.Path() / "folder.bat");
    EXPECT_FALSE(ExecuteCommandLine(scratch.File("absent.bat"), kHidden));
    EXPECT_FALSE(ExecuteCommandLine(scratch.File("folder.bat"), kHidden));
    EXPECT_FALSE(HasUnwaitedChild());
}

TEST_F(ExecuteCommandLineTest, IsTrueHoweverTheProgramEnds) {
    Program("fails", "echo failing >&2; exit 3");
    Program("killed", "kill -9 $$");
    EXPECT_TRUE(ExecuteCommandLine(Script("fails\r\nkilled\r\n"), kHidden));
}

TEST_F(ExecuteCommandLineTest, RedirectsTheErrorStreamAndNamesAMissingProgram) {
    Program("complains", "echo complaint >&2; echo listing");
    const std::string complaint = scratch.File("complaint.txt");
    const std::string missing = scratch.File("missing.txt");
    EXPECT_TRUE(ExecuteCommandLine(
        Script("complains 2> \"" + complaint + "\"\n" + "nosuchprogram x 2> \"" + missing + "\"\n"),
        kHidden));
    EXPECT_EQ(ReadBytes(complaint), "complaint\n");
    EXPECT_NE(ReadBytes(missing).find("nosuchprogram"), std::string::npos);
}

// A hidden console's output is lost; nothing of a compile reaches the editor's terminal.
TEST_F(ExecuteCommandLineTest, NothingTheChildrenWriteReachesOurOutput) {
    Program("noisy", "echo listing; echo complaint >&2");
    const std::string ours = scratch.File("our output.txt");
    const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
    const int capture = open(ours.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(capture, STDOUT_FILENO);
    dup2(capture, STDERR_FILENO);
    const bool ran =
        ExecuteCommandLine(Script("noisy\r\nnosuchprogram\r\nbogus line\r\n"), kHidden);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    for (const int fd : {capture, savedOut, savedErr}) {
        close(fd);
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(ReadBytes(ours), "");
}

TEST_F(ExecuteCommandLineTest, SearchesTheWorkingFolderBeforePath) {
    Program("which", "echo path > \"$1\"");
    WriteScript(scratch.File("which"), "echo working > \"$1\"");
    ScopedWorkingFolder here(scratch.Path());
    const std::string marker = scratch.File("marker");
    EXPECT_TRUE(ExecuteCommandLine(Script("which \"" + marker + "\"\r\n"), kHidden));
    EXPECT_EQ(ReadBytes(marker), "working\n");
}

TEST_F(ExecuteCommandLineTest, DeletesFilesButNeverFoldersAndSkipsWhatItDoesNotKnow) {
    WriteBytes(scratch.File("stale.red"), "old");
    fs::create_directory(scratch.Path() / "folder.red");
    WriteBytes(scratch.File("folder.red/inside"), "kept");
    Program("mark", "echo done > \"$1\"");
    const std::string marker = scratch.File("marker");
    EXPECT_TRUE(
        ExecuteCommandLine(Script("del \"" + scratch.File("stale.red") + "\"\r\n" + "del \"" +
                                  scratch.File("absent.red") + "\"\r\n" + "del \"" +
                                  scratch.File("folder.red") + "\"\r\n" + "echo hello > \"" +
                                  scratch.File("shell") + "\"\r\n" + "mark \"" + marker + "\""),
                           kHidden));
    EXPECT_FALSE(fs::exists(scratch.File("stale.red")));
    EXPECT_EQ(ReadBytes(scratch.File("folder.red/inside")), "kept");
    EXPECT_FALSE(fs::exists(scratch.File("shell")));
    EXPECT_EQ(ReadBytes(marker), "done\n");
}

TEST_F(ExecuteCommandLineTest, ManyRunsLeaveNoDescriptorOrChildBehind) {
    Program("quick", "exit 0");
    const std::string script = Script("quick\r\n");
    const int before = OpenHandleCount();
    for (int run = 0; run < 500; ++run) {
        ASSERT_TRUE(ExecuteCommandLine(script, kHidden));
    }
    EXPECT_EQ(OpenHandleCount(), before);
    EXPECT_FALSE(HasUnwaitedChild());
}
