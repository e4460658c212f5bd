// TRedcodeCompiler on Windows, end to end through the real command interpreter and a fake pmarsw95.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "tests/support/test_system.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The build names its programs by their host paths; under Wine the host's root is drive Z:.
std::string ProgramPath(std::string path) {
    if (!path.empty() && path.front() == '/')
        path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string FakePmarsw95() {
    return ProgramPath(FAKE_PMARSW95);
}

void SetVariable(const char* name, const char* value) {
    SetEnvironmentVariableA(name, value);
}

// A program folder with a blank in its path; pmarsw95 is looked for in the working folder and
// the system folder only.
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
    void TearDown() override {
        SetVariable("FAKE_PMARSW95_EXIT", nullptr);
        SetVariable("FAKE_PMARSW95_NO_OUTPUT", nullptr);
    }
};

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
    InstallFake();
    constexpr int kCompiles = 10;
    std::vector<PROCESS_INFORMATION> copies;
    for (const char* warrior : {"Imp", "Dwarf"}) {
        std::string commandLine = "\"" + ProgramPath(COMPILE_REPEATEDLY) + "\" \"" +
                                  folder.Path().string() + "\" " + warrior + " " +
                                  std::to_string(kCompiles);
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION copy{};
        ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &copy))
            << commandLine;
        copies.push_back(copy);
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
