// pmars.exe through pmarsw95.exe: Linux pmars's output, and an error, not a crash, where it fails.
#include "tests/support/test_folders.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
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

std::string CaseFile(const std::string& name) {
    return ProgramPath(PMARS_CASES) + "\\" + name;
}

// Linux's text as the Windows C runtime writes it: each line ends in CR LF.
std::string WithCrLf(const std::string& text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

struct AdapterRun {
    bool ended = false;
    DWORD status = 0;
    std::string listing;
    std::string errors;
};

// Runs ADAPTER NAME.red -W NAME.listing in the folder with its error stream in NAME.errors, as
// the editor's script does. A crash dialog would keep it waiting: after a minute it is ended,
// with everything it started.
AdapterRun RunAdapter(const std::string& adapter, const ScratchFolder& folder,
                      const std::string& name) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    const std::string errorFile = folder.File(name + ".errors");
    const HANDLE errors = CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                      &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(errors, INVALID_HANDLE_VALUE) << errorFile;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = errors;
    std::string commandLine = "\"" + adapter + "\" " + name + ".red -W " + name + ".listing";
    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    PROCESS_INFORMATION process{};
    AdapterRun run;
    if (!CreateProcessA(adapter.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED, nullptr, folder.Path().string().c_str(), &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start " << commandLine;
    } else {
        AssignProcessToJobObject(job, process.hProcess);
        ResumeThread(process.hThread);
        run.ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(job);
    CloseHandle(errors);
    run.listing = ReadBytes(folder.File(name + ".listing"));
    run.errors = ReadBytes(errorFile);
    return run;
}

// The adapter beside the pmars.exe built from Debian's source, on a copy of a case in a folder
// with a blank in its path.
AdapterRun RunOnCase(const std::string& name) {
    ScratchFolder folder{"pmars case"};
    EXPECT_TRUE(
        CopyFileA(CaseFile(name + ".red").c_str(), folder.File(name + ".red").c_str(), FALSE));
    return RunAdapter(ProgramPath(PMARSW95), folder, name);
}

class LinuxPmarsCase : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(LinuxPmarsCase, ListingAndErrorsAreLinuxPmarsOwn) {
    const AdapterRun run = RunOnCase(GetParam());
    ASSERT_TRUE(run.ended) << "still running after a minute";
    EXPECT_EQ(run.listing, WithCrLf(ReadBytes(CaseFile(GetParam() + ".linux-listing"))));
    EXPECT_EQ(run.errors, WithCrLf(ReadBytes(CaseFile(GetParam() + ".linux-errors"))));
    EXPECT_FALSE(run.listing.empty() && run.errors.empty());
}

// Debian's examples, the broken files and the CR LF copy of one; not the long labels.
std::vector<std::string> ComparedCases() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ProgramPath(PMARS_CASES))) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() == ".red" && !name.starts_with("long_label_"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Warriors, LinuxPmarsCase, testing::ValuesIn(ComparedCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// Linux's pmars stops at both with its C library's message. Built without the checks, pmars.exe
// overflowed its buffers unseen at the 500 letters, reporting labels of lines that do not exist,
// and faulted at the 3,000.
TEST(PmarsExe, ALongLabelStopsItWithLinuxPmarsMessageAndAnErrorStatus) {
    for (const std::string name : {"long_label_500", "long_label_3000"}) {
        SCOPED_TRACE(name);
        const AdapterRun run = RunOnCase(name);
        ASSERT_TRUE(run.ended) << "still running after a minute: a crash dialog waits";
        EXPECT_EQ(run.status, static_cast<DWORD>(STATUS_STACK_BUFFER_OVERRUN));
        EXPECT_EQ(run.listing, WithCrLf(ReadBytes(CaseFile(name + ".linux-listing"))));
        const std::string linuxErrors = ReadBytes(CaseFile(name + ".linux-errors"));
        EXPECT_EQ(linuxErrors, "*** buffer overflow detected ***: terminated\n");
        EXPECT_EQ(run.errors, WithCrLf(linuxErrors) +
                                  "pmarsw95: pmars.exe stopped abnormally (status 0xC0000409)\r\n");
    }
}

TEST(PmarsExe, AFaultEndsItWithAnErrorTextAndStatusNeverACrashDialog) {
    ScratchFolder folder{"faulting pmars"};
    ASSERT_TRUE(
        CopyFileA(ProgramPath(PMARSW95).c_str(), folder.File("pmarsw95.exe").c_str(), FALSE));
    ASSERT_TRUE(
        CopyFileA(ProgramPath(FAULTING_PMARS).c_str(), folder.File("pmars.exe").c_str(), FALSE));
    WriteBytes(folder.File("warrior.red"), "dat 0\r\n");
    const AdapterRun run = RunAdapter(folder.File("pmarsw95.exe"), folder, "warrior");
    ASSERT_TRUE(run.ended) << "still running after a minute: a crash dialog waits";
    EXPECT_EQ(run.status, static_cast<DWORD>(STATUS_ACCESS_VIOLATION));
    EXPECT_EQ(run.errors, "pmarsw95: pmars.exe stopped abnormally (status 0xC0000005)\r\n");
}
