// TRedcodeCompiler on Windows, end to end through the real command interpreter and a fake pmarsw95.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "os/file_errors.h"
#include "os/files.h"
#include "test_support/test_system.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>
#include <windows.h>

using namespace redcode::test_support;
using testing::StartsWith;
using testing::ThrowsMessage;
namespace fs = std::filesystem;

namespace {

// The script runs in the program's folder, and beside this test program lies the build's own
// pmarsw95.exe, which would answer every compile. So the tests run in a copy of this program
// in a folder of its own, where each test decides which pmarsw95 the script finds: one beside
// the program, one on PATH, or none.
constexpr wchar_t kRunningAsTheCopy[] = L"REDCODE_COMPILER_TESTS_COPY";

// This program's command line without its own name, as the system splits it off: up to the
// closing quote, or to the first blank.
std::wstring OurArguments() {
    const std::wstring line = GetCommandLineW();
    const std::size_t end =
        line.starts_with(L'"') ? line.find(L'"', 1) + 1 : line.find_first_of(L" \t");
    return end == 0 || end == std::wstring::npos ? std::wstring() : line.substr(end);
}

// Runs the tests in the copy, which writes to our output streams, and ends with its status.
[[noreturn]] void RunTheCopy() {
    DWORD status = 1;
    {
        const ScratchFolder folder{"compiler tests"};
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const std::wstring copy = (folder.Path() / fs::path(self).filename()).wstring();
        std::wstring commandLine = L"\"" + copy + L"\"" + OurArguments();
        SetEnvironmentVariableW(kRunningAsTheCopy, L"1");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        for (const HANDLE stream : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
            SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
        PROCESS_INFORMATION process{};
        if (CopyFileW(self, copy.c_str(), TRUE) &&
            CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           nullptr, &startup, &process)) {
            WaitForSingleObject(process.hProcess, INFINITE);
            GetExitCodeProcess(process.hProcess, &status);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        } else {
            std::fprintf(stderr, "cannot run the tests in a folder of their own: error %lu\n",
                         GetLastError());
        }
    }
    std::fflush(nullptr);
    ExitProcess(status);
}

[[maybe_unused]] const bool kInAFolderOfItsOwn =
    GetEnvironmentVariableW(kRunningAsTheCopy, nullptr, 0) != 0 || (RunTheCopy(), false);

std::string FakePmarsw95() {
    return ProgramPath(FAKE_PMARSW95);
}

void SetVariable(const char* name, const char* value) {
    SetEnvironmentVariableA(name, value);
}

// A folder of work files with a blank in its path. The script finds pmarsw95 in the program's
// folder, where none lies, or on PATH: the working folder, where InstallFake puts it, and the
// system folder only.
class CompileTest : public testing::Test {
protected:
    ScratchFolder folder{"program folder"};
    ScratchFolder work{"working folder"};
    ScopedWorkingFolder here{work.Path()};
    ScopedSearchPath path{work.Path().string()};
    TRedcodeCompiler compiler{folder.WithSeparator()};

    void InstallFake() {
        ASSERT_TRUE(CopyFileA(FakePmarsw95().c_str(), work.File("pmarsw95.exe").c_str(), FALSE))
            << FakePmarsw95();
    }
    // A work folder of that name inside the program folder.
    std::string WorkFolderNamed(const std::wstring& name) {
        const fs::path work = folder.Path() / name;
        fs::create_directory(work);
        return redcode::os::Utf8Path(work.wstring() + L"\\");
    }
    void TearDown() override {
        SetVariable("FAKE_PMARSW95_EXIT", nullptr);
        SetVariable("FAKE_PMARSW95_NO_OUTPUT", nullptr);
        SetVariable("FAKE_PMARSW95_ENDLESS", nullptr);
    }
};

// A copy of the editor (compile_repeatedly) in a program folder of its own, the fake
// pmarsw95.exe beside it, where its script finds it; its path.
std::string EditorBesideTheFake(const ScratchFolder& programs) {
    const std::string editor = programs.File("compile_repeatedly.exe");
    EXPECT_TRUE(CopyFileA(ProgramPath(COMPILE_REPEATEDLY).c_str(), editor.c_str(), FALSE));
    EXPECT_TRUE(CopyFileA(FakePmarsw95().c_str(), programs.File("pmarsw95.exe").c_str(), FALSE));
    return editor;
}

// Starts it on the work folder: it compiles a source naming the warrior, count times.
PROCESS_INFORMATION StartEditor(const std::string& editor, const ScratchFolder& folder,
                                const std::string& warrior, int count) {
    std::string commandLine = "\"" + editor + "\" \"" + folder.Path().string() + "\" " + warrior +
                              " " + std::to_string(count);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION copy{};
    EXPECT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &copy))
        << commandLine;
    return copy;
}

} // namespace

TEST_F(CompileTest, RunsTheScriptAndReadsBothResultsBack) {
    InstallFake();
    compiler.InputText = std::string("DAT 0\r\n\x80\xff\t", 10);
    ASSERT_TRUE(compiler.Compile());
    EXPECT_EQ(ReadBytes(compiler.BatchFileName), compiler.BatchText);
    EXPECT_EQ(ReadBytes(compiler.InputFileName), compiler.InputText);
    EXPECT_EQ(compiler.OutputText, "listing of:" + compiler.InputText);
    // The fake's error stream is in text mode, so its line ends in CR LF.
    EXPECT_EQ(compiler.ErrorText, "fake pmarsw95|" + compiler.InputFileName + "|-W|" +
                                      compiler.OutputFileName + "\r\n");
}

TEST_F(CompileTest, TheScriptDeletesStaleResults) {
    InstallFake();
    WriteBytes(compiler.OutputFileName, "stale listing");
    WriteBytes(compiler.ErrorFileName, "stale errors");
    SetVariable("FAKE_PMARSW95_NO_OUTPUT", "1");
    ASSERT_TRUE(compiler.Compile());
    EXPECT_EQ(compiler.OutputText, "");
    EXPECT_EQ(compiler.ErrorText.rfind("fake pmarsw95|", 0), 0u) << compiler.ErrorText;
}

TEST_F(CompileTest, AnErrorStatusOfPmarsw95IsNoFailure) {
    InstallFake();
    SetVariable("FAKE_PMARSW95_EXIT", "7");
    EXPECT_TRUE(compiler.Compile());
    EXPECT_FALSE(compiler.OutputText.empty());
}

TEST_F(CompileTest, AMissingPmarsw95LeavesTheInterpretersComplaint) {
    EXPECT_TRUE(compiler.Compile());
    EXPECT_EQ(compiler.OutputText, "");
    EXPECT_FALSE(compiler.ErrorText.empty());
}

TEST_F(CompileTest, AFolderNamedLikeTheListingCountsAsAbsent) {
    fs::create_directory(compiler.OutputFileName);
    compiler.OutputText = "from before";
    EXPECT_TRUE(compiler.ReadOutputFile());
    EXPECT_EQ(compiler.OutputText, "");
}

// Two copies of the editor share a work folder: while one compiles the other waits its turn,
// and each reads back the listing of its own source, never the other's nor an error.
TEST_F(CompileTest, TwoProcessesCompilingInOneFolderEachReadTheirOwnListings) {
    const ScratchFolder programs{"editor copy"};
    const std::string editor = EditorBesideTheFake(programs);
    constexpr int kCompiles = 10;
    std::vector<PROCESS_INFORMATION> copies;
    for (const char* warrior : {"Imp", "Dwarf"}) {
        copies.push_back(StartEditor(editor, folder, warrior, kCompiles));
    }
    for (const PROCESS_INFORMATION& copy : copies) {
        WaitForSingleObject(copy.hProcess, INFINITE);
        DWORD wrong = 0;
        EXPECT_TRUE(GetExitCodeProcess(copy.hProcess, &wrong));
        EXPECT_EQ(wrong, 0u) << "compiles of " << kCompiles << " that went wrong";
        CloseHandle(copy.hProcess);
        CloseHandle(copy.hThread);
    }
}

// cmd.exe reads the script in the console's code page and expands "%name%" even between quotes:
// a folder spelt otherwise misses every work file, and the compile shows nothing, or the last
// run's results. Letters outside the ANSI code page reach it by their short names.
TEST_F(CompileTest, FoldersWithLettersOrSignsOfEveryKindCompileToTheirOwnListing) {
    InstallFake();
    for (const std::wstring& name :
         {std::wstring(L"Caf\u00e9 \u00fcber"), std::wstring(L"Stra\u00dfe"),
          std::wstring(L"\u0141\u00f3d\u017a"),
          std::wstring(L"\u041f\u0440\u0438\u0432\u0435\u0442"),
          std::wstring(L"\u65e5\u672c\u8a9e"), std::wstring(L"50% off"), std::wstring(L"up^caret"),
          std::wstring(L"bang!s!"), std::wstring(L"this & that"), std::wstring(L"(round)"),
          std::wstring(L"it's"), std::wstring(L"%%"), std::wstring(L"% ^ ! & ( ) '")}) {
        SCOPED_TRACE(testing::PrintToString(name));
        const std::string work = WorkFolderNamed(name);
        ASSERT_FALSE(work.empty());
        TRedcodeCompiler compiler(work);
        WriteBytes(compiler.OutputFileName, "stale listing");
        compiler.InputText = "DAT 0";
        ASSERT_TRUE(compiler.Compile());
        EXPECT_EQ(compiler.OutputText, "listing of:DAT 0");
        EXPECT_EQ(compiler.ErrorText.rfind("fake pmarsw95|", 0), 0u) << compiler.ErrorText;
    }
}

TEST_F(CompileTest, AnEarlierRunsResultsAreNeverShownAsThisOnes) {
    InstallFake();
    SetVariable("FAKE_PMARSW95_NO_OUTPUT", "1");
    for (const std::wstring& name :
         {std::wstring(L"plain"), std::wstring(L"Caf\u00e9"), std::wstring(L"50% off")}) {
        SCOPED_TRACE(testing::PrintToString(name));
        TRedcodeCompiler compiler(WorkFolderNamed(name));
        WriteBytes(compiler.OutputFileName, "stale listing");
        WriteBytes(compiler.ErrorFileName, "stale errors");
        ASSERT_TRUE(compiler.Compile());
        EXPECT_EQ(compiler.OutputText, "");
        EXPECT_EQ(compiler.ErrorText.rfind("fake pmarsw95|", 0), 0u) << compiler.ErrorText;
    }
}

TEST_F(CompileTest, AResultFileThatCannotBeRemovedRaisesTheDeleteError) {
    InstallFake();
    WriteBytes(compiler.OutputFileName, "stale listing");
    const HANDLE held = CreateFileA(compiler.OutputFileName.c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    compiler.OutputText = "from before";
    EXPECT_THAT([&] { compiler.Compile(); },
                ThrowsMessage<EFDeleteError>(
                    StartsWith("Cannot delete file \"" + compiler.OutputFileName + "\". ")));
    CloseHandle(held);
    EXPECT_EQ(compiler.OutputText, "from before");
    EXPECT_EQ(ReadBytes(compiler.OutputFileName), "stale listing");
}

// del meeting a folder asks in the hidden console whether to empty it, where nobody can answer.
TEST_F(CompileTest, AFolderNamedLikeAResultEndsTheCompileAndIsLeftAsItWas) {
    InstallFake();
    for (const std::string& name : {compiler.OutputFileName, compiler.ErrorFileName}) {
        SCOPED_TRACE(name);
        fs::create_directory(name);
        WriteBytes(name + "\\kept.txt", "kept");
        compiler.OutputText = "from before";

        // A compile that waits for ever ends the test program rather than hanging it.
        auto compiled = std::make_shared<std::promise<bool>>();
        std::future<bool> result = compiled->get_future();
        std::thread([compiled, this] { compiled->set_value(compiler.Compile()); }).detach();
        if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the compile is still waiting after a minute";
            std::fflush(nullptr);
            std::_Exit(1);
        }
        EXPECT_TRUE(result.get());
        if (name == compiler.OutputFileName) {
            EXPECT_EQ(compiler.OutputText, "");
        }
        EXPECT_EQ(ReadBytes(name + "\\kept.txt"), "kept");
        fs::remove_all(name);
    }
}

// An editor ended during a compile (End Process, a crash) takes the compile with it: the
// program the script started, and one that program left running on its own.
TEST_F(CompileTest, TheCompilesProcessesEndWithTheEditor) {
    const ScratchFolder programs{"editor copy"};
    const std::string editor = EditorBesideTheFake(programs);
    const std::string started = work.File("started.txt");
    SetVariable("FAKE_PMARSW95_ENDLESS", started.c_str());
    const PROCESS_INFORMATION copy = StartEditor(editor, folder, "Endless", 1);
    SetVariable("FAKE_PMARSW95_ENDLESS", nullptr);
    DWORD program = 0, left = 0;
    for (int tries = 0; tries < 600 && left == 0; ++tries) {
        Sleep(100);
        std::ifstream(started) >> program >> left;
    }
    std::vector<HANDLE> compile;
    for (const DWORD id : {program, left}) {
        if (const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id)) {
            compile.push_back(process);
        }
    }
    EXPECT_EQ(compile.size(), 2u) << "the never-ending program did not start: " << program;

    TerminateProcess(copy.hProcess, 1);
    for (const HANDLE process : compile) {
        EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0) << "still running";
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
    CloseHandle(copy.hThread);
    CloseHandle(copy.hProcess);
}
