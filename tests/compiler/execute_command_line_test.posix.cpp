// The process runner on POSIX: starting the compile script in our interpreter and waiting for it.
#include "compiler/unit_execute_command_line_version_001.h"
#include "test_support/test_system.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace redcode::test_support;
namespace fs = std::filesystem;

namespace {

// Runs small batch scripts through ExecuteCommandLine and checks its return value, the files the
// scripts leave and what reaches the error stream. The programs that the scripts name are shell
// scripts written into a folder on PATH, and they report back through marker files whose paths
// they receive as arguments. The later tests look at what outlives a run: open descriptors,
// unwaited children, and processes left behind when the calling process is killed.
constexpr std::uint16_t kHidden = 0;

// A scratch folder with blanks in its name, holding fake programs on PATH.
class ExecuteCommandLineTest : public testing::Test {
protected:
    ScratchFolder scratch{"run a script"};
    ScratchFolder programs{"fake programs"};
    // Members are built in order and destroyed in reverse, so programs must be declared before the
    // search path that takes its folder.
    ScopedSearchPath path{programs.Path().string()};

    // Each call uses the same file name, so a path returned earlier names the newest script.
    std::string Script(const std::string& lines) {
        const std::string script = scratch.File("Compile.bat");
        WriteBytes(script, lines);
        return script;
    }
    void Program(const std::string& name, const std::string& body) {
        WriteScript(programs.File(name), body);
    }
};

// Whether a process still runs: gone, or ended and waiting for its parent to take its status.
bool Runs(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(status, line);
    // The line reads like "42 (sh) Z 1", and the name may itself hold blanks or parentheses, so
    // the last ")" marks its end. Here that is index 6, and the state letter stands two further
    // on, at 8. With no such process the line stays empty and the answer is false.
    const auto nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] != 'Z';
}

pid_t PidIn(const std::string& file) {
    // The shell creates the file before echo fills it, so this waits for content, not existence.
    // It gives up after about ten seconds, and the empty text then becomes 0, which callers must
    // reject.
    for (int tries = 0; tries < 1000 && ReadBytes(file).empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return static_cast<pid_t>(std::atol(ReadBytes(file).c_str()));
}

} // namespace

TEST_F(ExecuteCommandLineTest, RunsAScriptWhosePathHasBlanksAndWaitsForItsEnd) {
    // The delay makes a runner that returns too early find no marker yet.
    Program("slow", "sleep 0.2; printf '%s|%s' \"$1\" \"$2\" > \"$3\"");
    const std::string marker = scratch.File("ran");
    EXPECT_TRUE(ExecuteCommandLine(Script("slow \"a b\" c \"" + marker + "\"\r\n"), kHidden));
    EXPECT_EQ(ReadBytes(marker), "a b|c");
}

// The window shows only that the script did not run; why not goes to the error stream.
TEST_F(ExecuteCommandLineTest, StartsNothingForAPathThatIsNoReadableFileAndSaysWhy) {
    fs::create_directory(scratch.Path() / "folder.bat");
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{scratch.File("absent.bat"), std::strerror(ENOENT)},
                 {scratch.File("folder.bat"), "Not a regular file"}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ExecuteCommandLine(c.path, kHidden));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("Cannot run \"" + c.path + "\": " + c.reason), 0u) << said;
    }
    EXPECT_FALSE(HasUnwaitedChild());
}

TEST_F(ExecuteCommandLineTest, IsTrueHoweverTheProgramEnds) {
    Program("fails", "echo failing >&2; exit 3");
    // The shell kills itself, so this program ends by a signal and not with an exit status.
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
    // Children inherit descriptors, so the swap is made on the descriptors themselves.
    dup2(capture, STDOUT_FILENO);
    dup2(capture, STDERR_FILENO);
    const bool ran =
        ExecuteCommandLine(Script("noisy\r\nnosuchprogram\r\nbogus line\r\n"), kHidden);
    // Both streams must be back before the first expectation, or a failure report would land in
    // the captured file.
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    for (const int fd : {capture, savedOut, savedErr}) {
        close(fd);
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(ReadBytes(ours), "");
}

// A program lying in the folder the editor was started from, or in one a relative PATH entry
// names from there, never runs: only PATH's own folders are searched.
TEST_F(ExecuteCommandLineTest, NeverRunsAProgramFromTheWorkingFolder) {
    WriteScript(scratch.File("planted"), "echo planted > \"$1\"");
    ScopedWorkingFolder here(scratch.Path());
    const std::string marker = scratch.File("marker");
    const std::string complaint = scratch.File("complaint.txt");
    const std::string script = Script("planted \"" + marker + "\" 2> \"" + complaint + "\"\r\n");
    // An empty PATH entry means the working folder, just as "." does, so the third value names it
    // at both ends.
    for (const std::string& searchPath : {programs.Path().string(), ".:" + programs.Path().string(),
                                          ":" + programs.Path().string() + ":"}) {
        SCOPED_TRACE(searchPath);
        ScopedSearchPath path(searchPath);
        fs::remove(marker);
        EXPECT_TRUE(ExecuteCommandLine(script, kHidden));
        EXPECT_FALSE(fs::exists(marker));
        EXPECT_EQ(ReadBytes(complaint), "'planted' is not a program on PATH\n");
    }
    // The loop's search path is gone by now and the fixture's applies again. The unchanged script
    // now writes "path", which shows that the earlier refusals came from the search and not from
    // the script.
    Program("planted", "echo path > \"$1\"");
    EXPECT_TRUE(ExecuteCommandLine(script, kHidden));
    EXPECT_EQ(ReadBytes(marker), "path\n");
}

TEST_F(ExecuteCommandLineTest, DeletesFilesButNeverFoldersAndSkipsWhatItDoesNotKnow) {
    WriteBytes(scratch.File("stale.red"), "old");
    fs::create_directory(scratch.Path() / "folder.red");
    WriteBytes(scratch.File("folder.red/inside"), "kept");
    Program("mark", "echo done > \"$1\"");
    const std::string marker = scratch.File("marker");
    // The last line has no line end and must still run, after a missing file, a folder and an
    // unknown command before it.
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
    // Compared after 500 runs, so even one descriptor leaked per run would show clearly.
    const int before = OpenHandleCount();
    for (int run = 0; run < 500; ++run) {
        ASSERT_TRUE(ExecuteCommandLine(script, kHidden));
    }
    EXPECT_EQ(OpenHandleCount(), before);
    EXPECT_FALSE(HasUnwaitedChild());
}

// An editor killed (or ended with its session) during a compile takes the compile with it: the
// program the script started, and one that program left running in a session of its own that
// ignores the usual ending signals.
TEST_F(ExecuteCommandLineTest, TheCompilesProcessesEndWithTheEditor) {
    // The first file receives the program's own process id, the second that of the background job.
    // Ignored signals stay ignored across exec, so the inner sleep disregards them too.
    Program("endless", "echo $$ > \"$1\"; setsid sh -c 'trap \"\" TERM HUP INT; sleep 1000' & "
                       "echo $! > \"$2\"; sleep 1000");
    // SIGKILL cannot be caught, so in that round no handler in the editor can do the ending.
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string program = scratch.File("program"), stray = scratch.File("stray");
        // Ids left from the previous round would otherwise satisfy PidIn at once.
        fs::remove(program);
        fs::remove(stray);
        const std::string script = Script("endless \"" + program + "\" \"" + stray + "\"\r\n");
        const pid_t editor = fork();
        ASSERT_GE(editor, 0);
        if (editor == 0) {
            ExecuteCommandLine(script, kHidden);
            // Keeps the child from returning into the test body and from flushing output buffers
            // copied from the parent.
            _exit(0);
        }
        // Waiting for both ids also ensures that both processes have started before the editor is
        // killed.
        const pid_t started = PidIn(program), left = PidIn(stray);
        ASSERT_GT(started, 0);
        ASSERT_GT(left, 0);
        kill(editor, signal);
        waitpid(editor, nullptr, 0);
        // The ending may lag behind the editor's death, so up to about ten seconds are allowed.
        for (int tries = 0; tries < 1000 && (Runs(started) || Runs(left)); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(Runs(started));
        EXPECT_FALSE(Runs(left));
    }
}
