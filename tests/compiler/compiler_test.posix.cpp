// TRedcodeCompiler's pipeline on POSIX, with fake pmarsw95 scripts.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "os/file_errors.h"
#include "os/files.h"
#include "test_support/test_system.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace redcode::test_support;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* current = std::getenv(name)) {
            saved_ = current;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// A program folder with blanks in its path, and a folder of fake pmarsw95 programs on PATH.
class CompileTest : public testing::Test {
protected:
    ScratchFolder folder{"program folder"};
    ScratchFolder programs{"fake pmarsw95"};
    ScopedSearchPath path{programs.Path().string()};
    TRedcodeCompiler compiler{folder.WithSeparator()};

    void FakePmarsw95(const std::string& body) { WriteScript(programs.File("pmarsw95"), body); }
};

} // namespace

TEST_F(CompileTest, PassesEveryByteThroughAndReadsBothResultsBack) {
    FakePmarsw95("cat \"$1\" > \"$3\"; echo \"$1|$2|$3\" >&2");
    std::string source;
    for (int byte = 0; byte < 256; ++byte) {
        source += static_cast<char>(byte);
    }
    compiler.InputText = source + "\r\nDAT 0\r\n";

    ASSERT_TRUE(compiler.Compile());
    EXPECT_EQ(ReadBytes(compiler.InputFileName), compiler.InputText);
    EXPECT_EQ(ReadBytes(compiler.BatchFileName), compiler.BatchText);
    EXPECT_EQ(compiler.OutputText, compiler.InputText);
    EXPECT_EQ(compiler.ErrorText, compiler.InputFileName + "|-W|" + compiler.OutputFileName + "\n");
}

// The characters a folder's path may hold that the script cannot: a double quote ends a path's
// quotes early (with /x/q"x/ the script would delete /x/qx/OutputText.red), and a line break
// ends the script's line, so that the rest of the path becomes a line of its own.
const std::vector<std::string> kUnquotable = {"\"", "\n", "\r"};

TEST_F(CompileTest, AWorkFolderThatTheScriptCannotQuoteIsRefusedBeforeAnyFileIsTouched) {
    FakePmarsw95("echo ran > \"$3\"");
    fs::create_directory(folder.Path() / "qx");
    const std::string bystander = folder.File("qx/OutputText.red");
    WriteBytes(bystander, "not a work file");
    for (const std::string& character : kUnquotable) {
        SCOPED_TRACE(testing::PrintToString(character));
        const fs::path work = folder.Path() / ("q" + character + "x");
        fs::create_directory(work);
        TRedcodeCompiler unquotable(work.string() + "/");
        unquotable.OutputText = "from before";

        EXPECT_FALSE(unquotable.Compile());
        EXPECT_TRUE(fs::is_empty(work));
        EXPECT_EQ(ReadBytes(bystander), "not a work file");
        EXPECT_EQ(unquotable.OutputText, "from before");
    }
}

// The script could not name a program folder like that, so the work files go where they go
// when the program's folder cannot be written, and the compile works.
TEST_F(CompileTest, AProgramFolderThatTheScriptCannotQuoteCompilesInTheUsersOwnFolder) {
    FakePmarsw95("exec cat \"$1\" > \"$3\"");
    ScratchFolder runtime{"runtime"};
    ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", runtime.Path().string());
    for (const std::string& character : kUnquotable) {
        SCOPED_TRACE(testing::PrintToString(character));
        const fs::path program = folder.Path() / ("q" + character + "x");
        fs::create_directory(program);
        TRedcodeCompiler compiler(redcode::os::WorkFolderFor(program.string() + "/"));
        compiler.InputText = "DAT 0";

        ASSERT_TRUE(compiler.Compile());
        EXPECT_EQ(compiler.OutputText, "DAT 0");
        EXPECT_EQ(compiler.InputFileName, runtime.File("tarnwicks-redcode-editor/InputText.red"));
        EXPECT_TRUE(fs::is_empty(program));
    }
}

// The signs a batch file gives meaning to and letters of other scripts: the compile reads the
// listing of its own source, in its own folder.
TEST_F(CompileTest, FoldersWithLettersOrSignsOfEveryKindCompileToTheirOwnListing) {
    FakePmarsw95("exec cat \"$1\" > \"$3\"");
    ScopedVariable variable("REDCODE_TEST_VARIABLE", "elsewhere");
    for (const char* name :
         {"Caf\u00e9 \u00fcber", "Stra\u00dfe", "\u0141\u00f3d\u017a", "\u041f\u0440\u0438",
          "\u65e5\u672c\u8a9e", "50% off", "a%REDCODE_TEST_VARIABLE%b", "%%", "up^caret", "bang!s!",
          "this & that", "(round)", "it's", "% ^ ! & ( ) '"}) {
        SCOPED_TRACE(name);
        const fs::path work = folder.Path() / name;
        fs::create_directory(work);
        TRedcodeCompiler compiler(work.string() + "/");
        WriteBytes(compiler.OutputFileName, "stale listing");
        compiler.InputText = "DAT 0";
        ASSERT_TRUE(compiler.Compile());
        EXPECT_EQ(compiler.OutputText, "DAT 0");
        EXPECT_EQ(compiler.ErrorText, "");
    }
}

// Two copies of the editor share a work folder: while one compiles the other waits its turn,
// and each reads back the listing of its own source, never the other's nor an error.
TEST_F(CompileTest, TwoProcessesCompilingInOneFolderEachReadTheirOwnListings) {
    FakePmarsw95("exec cat \"$1\" > \"$3\"");
    std::vector<pid_t> copies;
    for (const char* warrior : {"Imp", "Dwarf"}) {
        std::string program = COMPILE_REPEATEDLY, work = folder.Path().string(), name = warrior,
                    count = "200";
        char* const argv[] = {program.data(), work.data(), name.data(), count.data(), nullptr};
        pid_t copy = -1;
        ASSERT_EQ(posix_spawn(&copy, program.c_str(), nullptr, nullptr, argv, environ), 0);
        copies.push_back(copy);
    }
    for (const pid_t copy : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(copy, &status, 0), copy);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "compiles of 200 that went wrong";
    }
}

// A FIFO under the lock file's name must not stall the compile in open(): it is no lock, and
// the compile goes on without one. It runs in a child, so that a hang fails the test.
TEST_F(CompileTest, AFifoNamedLikeTheLockFileDoesNotHangTheCompile) {
    FakePmarsw95("echo listing > \"$3\"");
    ASSERT_EQ(mkfifo(folder.File("Compile.lock").c_str(), 0666), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        _exit(compiler.Compile() && compiler.OutputText == "listing\n" ? 0 : 1);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (waited == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the compile still hangs after 20 s";
    }
    ASSERT_EQ(waited, child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the compile failed or read a wrong listing";
}

TEST_F(CompileTest, AnEmptySourceStillRuns) {
    FakePmarsw95("wc -c < \"$1\" > \"$3\"");
    ASSERT_TRUE(compiler.Compile());
    EXPECT_TRUE(redcode::os::FileExists(compiler.InputFileName));
    EXPECT_EQ(ReadBytes(compiler.InputFileName), "");
    EXPECT_EQ(compiler.OutputText, "0\n");
}

TEST_F(CompileTest, ResultsThatAreAbsentEmptyOrAFolderReadAsEmpty) {
    compiler.OutputText = compiler.ErrorText = "from before";
    FakePmarsw95(": > \"$3\"");
    ASSERT_TRUE(compiler.Compile());
    EXPECT_EQ(compiler.OutputText, "");
    EXPECT_EQ(compiler.ErrorText, "");

    // A folder of a result's name is never emptied: it holds no result.
    FakePmarsw95("exit 0");
    for (const std::string& name : {compiler.OutputFileName, compiler.ErrorFileName}) {
        SCOPED_TRACE(name);
        fs::remove(name);
        fs::create_directory(name);
        WriteBytes(name + "/kept.txt", "kept");
        compiler.OutputText = compiler.ErrorText = "from before";
        ASSERT_TRUE(compiler.Compile());
        EXPECT_EQ(compiler.OutputText, "");
        EXPECT_EQ(compiler.ErrorText, "");
        EXPECT_EQ(ReadBytes(name + "/kept.txt"), "kept");
        fs::remove_all(name);
    }
}

// A result from an earlier run that the driver cannot remove is an error, never this run's.
TEST_F(CompileTest, AResultFileThatCannotBeRemovedRaisesTheDeleteError) {
    FakePmarsw95("exit 0");
    ASSERT_TRUE(compiler.Compile());
    WriteBytes(compiler.OutputFileName, "stale listing");
    for (const std::string& work : {compiler.InputFileName, compiler.BatchFileName,
                                    compiler.OutputFileName, folder.File("Compile.lock")}) {
        fs::permissions(work, fs::perms::all);
    }
    fs::permissions(folder.Path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_TRUE(RunUnprivileged([&] {
        return testing::Value([&] { compiler.Compile(); },
                              ThrowsMessage<EFDeleteError>(StartsWith(
                                  "Cannot delete file \"" + compiler.OutputFileName + "\". ")));
    }));
    EXPECT_EQ(ReadBytes(compiler.OutputFileName), "stale listing");
}

TEST_F(CompileTest, AListingFromAnEarlierRunIsNotReadAgain) {
    FakePmarsw95("echo listing > \"$3\"");
    ASSERT_TRUE(compiler.Compile());
    ASSERT_EQ(compiler.OutputText, "listing\n");

    FakePmarsw95("echo no listing this time >&2");
    ASSERT_TRUE(compiler.Compile());
    EXPECT_EQ(compiler.OutputText, "");
    EXPECT_EQ(compiler.ErrorText, "no listing this time\n");
}

TEST_F(CompileTest, AFailingOrKilledPmarsw95IsNoFailureOfTheCompile) {
    for (const char* body : {"echo bad source >&2; exit 1", "echo dying >&2; kill -9 $$"}) {
        FakePmarsw95(body);
        EXPECT_TRUE(compiler.Compile()) << body;
        EXPECT_FALSE(compiler.ErrorText.empty()) << body;
    }
}

TEST_F(CompileTest, AMissingPmarsw95IsNamedInTheErrorText) {
    EXPECT_TRUE(compiler.Compile());
    EXPECT_NE(compiler.ErrorText.find("pmarsw95"), std::string::npos);
    EXPECT_EQ(compiler.OutputText, "");
}

TEST_F(CompileTest, AFolderThatCannotBeWrittenRaisesTheCreateErrorAndRunsNothing) {
    const std::string locked = UnwritableFolder(folder);
    if (locked.empty()) {
        GTEST_SKIP() << "no folder here refuses new files";
    }
    FakePmarsw95("touch \"" + programs.File("ran") + "\"");
    TRedcodeCompiler stuck(locked);
    stuck.OutputText = "old listing";
    stuck.ErrorText = "old errors";
    EXPECT_THAT([&] { stuck.Compile(); },
                ThrowsMessage<EFCreateError>(
                    StartsWith("Cannot create file \"" + locked + "InputText.red\". ")));
    EXPECT_FALSE(fs::exists(programs.File("ran")));
    EXPECT_EQ(stuck.OutputText, "old listing");
    EXPECT_EQ(stuck.ErrorText, "old errors");
}

// A user's own folder found unusable when it was chosen: the error names it and the reason,
// where the first work file's would say only that the file cannot be made in it.
TEST_F(CompileTest, AWorkFolderFoundUnusableRaisesItsProblemAndRunsNothing) {
    FakePmarsw95("touch \"" + programs.File("ran") + "\"");
    const std::string unusable = folder.File("gone") + "/";
    TRedcodeCompiler stuck(
        redcode::os::WorkFolderChoice{unusable, redcode::os::SystemErrorOf(EACCES)});
    stuck.OutputText = "old listing";
    EXPECT_THAT([&] { stuck.Compile(); },
                ThrowsMessage<EFCreateError>(
                    StrEq("Cannot create file \"" + unusable + "\". " + std::strerror(EACCES))));
    EXPECT_FALSE(fs::exists(programs.File("ran")));
    EXPECT_FALSE(fs::exists(unusable));
    EXPECT_EQ(stuck.OutputText, "old listing");
}

TEST_F(CompileTest, AScriptThatCannotBeCreatedRaisesAfterTheSourceIsWritten) {
    fs::create_directory(compiler.BatchFileName);
    compiler.InputText = "DAT 0";
    EXPECT_THROW(compiler.Compile(), EFCreateError);
    EXPECT_EQ(ReadBytes(compiler.InputFileName), "DAT 0");
}

TEST_F(CompileTest, AResultFileThatCannotBeOpenedRaisesTheOpenError) {
    // A socket exists and is no folder, but no one can open it as a file, not even root.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string where = compiler.OutputFileName;
    ASSERT_LT(where.size(), sizeof(address.sun_path));
    where.copy(address.sun_path, where.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    compiler.OutputText = "from before";
    EXPECT_THROW(compiler.ReadOutputFile(), EFOpenError);
    EXPECT_EQ(compiler.OutputText, "");
    close(listener);
}

// A user allowed no process of its own cannot have the script's interpreter started.
TEST_F(CompileTest, AScriptThatCannotBeStartedGivesFalse) {
    FakePmarsw95("echo listing > \"$3\"");
    fs::permissions(programs.File("pmarsw95"), fs::perms::others_read, fs::perm_options::add);
    fs::permissions(folder.Path(), fs::perms::all);
    compiler.InputText = "DAT 0";
    compiler.OutputText = "from before";

    EXPECT_TRUE(RunUnprivileged([&] {
        const rlimit noProcesses{0, 0};
        return setrlimit(RLIMIT_NPROC, &noProcesses) == 0 && !compiler.Compile() &&
               compiler.OutputText == "from before";
    }));
    EXPECT_EQ(ReadBytes(compiler.InputFileName), "DAT 0");
    EXPECT_FALSE(fs::exists(compiler.OutputFileName));
}

// A sysfs file promises a page and gives a few bytes: a result file that reads short, which
// the pipeline must not pass off as the whole result.
TEST_F(CompileTest, AResultFileThatReadsShortGivesFalse) {
    const std::string shortReading = "/sys/devices/system/cpu/online";
    if (!fs::is_regular_file(shortReading) ||
        fs::file_size(shortReading) <= ReadBytes(shortReading).size()) {
        GTEST_SKIP() << "no file here reads shorter than its size";
    }
    struct ShortResult {
        const char* description;
        std::string fakePmarsw95;
        // The listing read back; null when it is the one that reads short, and then the
        // error file must not be read at all.
        const char* listing;
    };
    const ShortResult results[] = {
        {"the listing", "ln -s " + shortReading + " \"$3\"", nullptr},
        {"the error text",
         "echo listing > \"$3\"; ln -sf " + shortReading + " \"" + compiler.ErrorFileName + "\"",
         "listing\n"},
    };
    for (const ShortResult& result : results) {
        SCOPED_TRACE(result.description);
        FakePmarsw95(result.fakePmarsw95);
        compiler.OutputText = compiler.ErrorText = "from before";
        EXPECT_FALSE(compiler.Compile());
        if (result.listing != nullptr) {
            EXPECT_EQ(compiler.OutputText, result.listing);
        } else {
            EXPECT_EQ(compiler.ErrorText, "from before");
        }
    }
}

TEST_F(CompileTest, ManyCompilesLeaveNoDescriptorOrChildBehind) {
    FakePmarsw95("echo listing > \"$3\"");
    compiler.InputText = "DAT 0";
    const int before = OpenHandleCount();
    for (int run = 0; run < 500; ++run) {
        ASSERT_TRUE(compiler.Compile());
    }
    EXPECT_EQ(OpenHandleCount(), before);
    EXPECT_FALSE(HasUnwaitedChild());
}
