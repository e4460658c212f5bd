// pmars.exe through pmarsw95.exe: Linux pmars's output, and an error, not a crash, where it fails.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "test_support/test_folders.h"
#include "test_support/test_system.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

using namespace redcode::test_support;
namespace fs = std::filesystem;

namespace {

std::string CaseFile(const std::string& name) {
    return ProgramPath(PMARS_CASES) + "\\" + name;
}

// Linux's text as the Windows C runtime writes it: each line ends in CR LF.
std::string WithCrLf(const std::string& text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

struct ProgramRun {
    bool ended = false;
    DWORD status = 0;
    std::string listing;
    std::string errors;
};

HANDLE CreateInheritable(const std::string& path) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    return file;
}

// Runs PROGRAM ARGUMENTS in the folder with its error stream in NAME.errors, and its output
// in NAME.listing when it is pmars.exe itself rather than its adapter, which writes the listing
// there. A crash dialog would keep it waiting: after a minute it is ended, with everything it
// started.
ProgramRun RunIn(const ScratchFolder& folder, const std::string& program,
                 const std::string& arguments, const std::string& name) {
    const std::string errorFile = folder.File(name + ".errors");
    const std::string listingFile = folder.File(name + ".listing");
    const bool adapter = program.ends_with("pmarsw95.exe");
    const HANDLE errors = CreateInheritable(errorFile);
    const HANDLE output =
        adapter ? GetStdHandle(STD_OUTPUT_HANDLE) : CreateInheritable(listingFile);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = errors;
    std::string commandLine = "\"" + program + "\" " + arguments;
    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    PROCESS_INFORMATION process{};
    ProgramRun run;
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED, nullptr, folder.Path().string().c_str(), &startup,
                        &process)) {
        const DWORD error = GetLastError();
        ADD_FAILURE() << "cannot start " << commandLine << ": system error " << error;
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
    if (!adapter) {
        CloseHandle(output);
    }
    run.listing = ReadBytes(listingFile);
    run.errors = ReadBytes(errorFile);
    return run;
}

// Runs ADAPTER NAME.red -W NAME.listing in the folder, as the editor's script does.
ProgramRun RunAdapter(const std::string& adapter, const ScratchFolder& folder,
                      const std::string& name) {
    return RunIn(folder, adapter, name + ".red -W " + name + ".listing", name);
}

// The folder of the programs we build, without its final separator.
std::string ProgramFolder() {
    const std::string adapter = ProgramPath(PMARSW95);
    return adapter.substr(0, adapter.rfind('\\'));
}

// pmars.exe -r 0 ARGUMENTS, started by hand in the folder, as anyone may start it.
ProgramRun RunPmarsExe(const ScratchFolder& folder, const std::string& arguments,
                       const std::string& name) {
    return RunIn(folder, ProgramFolder() + "\\pmars.exe", "-r 0 " + arguments, name);
}

// The adapter beside the pmars.exe built from Debian's source, on a copy of a case in a folder
// with a blank in its path.
ProgramRun RunOnCase(const std::string& name) {
    ScratchFolder folder{"pmars case"};
    EXPECT_TRUE(
        CopyFileA(CaseFile(name + ".red").c_str(), folder.File(name + ".red").c_str(), FALSE));
    return RunAdapter(ProgramPath(PMARSW95), folder, name);
}

class LinuxPmarsCase : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(LinuxPmarsCase, ListingAndErrorsAreLinuxPmarsOwn) {
    const ProgramRun run = RunOnCase(GetParam());
    ASSERT_TRUE(run.ended) << "still running after a minute";
    EXPECT_EQ(run.listing, WithCrLf(ReadBytes(CaseFile(GetParam() + ".linux-listing"))));
    EXPECT_EQ(run.errors, WithCrLf(ReadBytes(CaseFile(GetParam() + ".linux-errors"))));
    EXPECT_FALSE(run.listing.empty() && run.errors.empty());
}

// Debian's examples, the broken files and the CR LF copy of one, and the sources at and past
// pmars's limits, which both adapters refuse with the same message or let pmars take.
std::vector<std::string> ComparedCases() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ProgramPath(PMARS_CASES))) {
        if (entry.path().extension() == ".red") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Warriors, LinuxPmarsCase, testing::ValuesIn(ComparedCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// The adapters refuse these before pmars runs. Started by hand on them, Linux's pmars stops with
// its C library's message; pmars.exe does the same, and ends. Built without the checks, it
// overflowed its buffers unseen at the 500 letters, reporting labels of lines that do not
// exist, and faulted at the 3,000.
TEST(PmarsExe, StartedByHandOnALongLabelItStopsWithLinuxPmarsMessageAndAnErrorStatus) {
    for (const std::string name : {"long_label_500", "long_label_3000"}) {
        SCOPED_TRACE(name);
        ScratchFolder folder{"pmars case"};
        ASSERT_TRUE(
            CopyFileA(CaseFile(name + ".red").c_str(), folder.File(name + ".red").c_str(), FALSE));
        const ProgramRun run = RunPmarsExe(folder, name + ".red", name);
        ASSERT_TRUE(run.ended) << "still running after a minute: a crash dialog waits";
        EXPECT_EQ(run.status, static_cast<DWORD>(STATUS_STACK_BUFFER_OVERRUN));
        EXPECT_EQ(run.listing, "");
        EXPECT_EQ(run.errors, "*** buffer overflow detected ***: terminated\r\n");
    }
}

namespace {

// A folder inside scratch whose file NAME has a path of LENGTH characters.
std::string FolderWithFileOf(const ScratchFolder& scratch, std::size_t length,
                             const std::string& name) {
    const std::string padding(length - scratch.WithSeparator().size() - 1 - name.size(), 'w');
    const fs::path folder = scratch.Path() / padding;
    fs::create_directory(folder);
    return folder.string() + "\\";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

} // namespace

// pmars copies the path it is given into 80 characters: with the full path of InputText.red,
// pmars.exe faulted from about 90 on (a crash box where the zip was unpacked by Windows's own
// Extract All). The adapter runs it in the folder on the bare name: through the command
// interpreter, the listing is that of a short path, and the messages name InputText.red.
TEST(PmarsExe, AWorkFolderOfAnyLengthCompilesToTheListingOfAShortPath) {
    ScratchFolder scratch{"long path"};
    ScopedSearchPath path{ProgramFolder()};
    const std::string listing = WithCrLf(ReadBytes(CaseFile("missing_assert.linux-listing")));
    const std::string errors =
        Replaced(WithCrLf(ReadBytes(CaseFile("missing_assert.linux-errors"))),
                 "'missing_assert.red'", "'InputText.red'");
    ASSERT_NE(errors.find("Source: filename 'InputText.red'"), std::string::npos);
    for (const std::size_t length : {80, 89, 90, 120, 250}) {
        SCOPED_TRACE(length);
        TRedcodeCompiler compiler(FolderWithFileOf(scratch, length, "InputText.red"));
        ASSERT_EQ(compiler.InputFileName.size(), length);
        compiler.InputText = ReadBytes(CaseFile("missing_assert.red"));

        ASSERT_TRUE(compiler.Compile());
        EXPECT_EQ(compiler.OutputText, listing);
        EXPECT_EQ(compiler.ErrorText, errors);
    }
}

// Our patch: pmars.exe keeps an argument of up to 224 characters, as many as its messages that
// name the file can show, and refuses a longer one, from the command line or a command file
// (-@), with a message and its status for a bad command line. Unpatched, it overflowed its
// buffer of 80 characters and stopped with "*** stack smashing detected ***".
TEST(PmarsExe, StartedByHandOnALongPathItTakes224CharactersAndRefusesMore) {
    ScratchFolder scratch{"long path"};
    const std::string source = ReadBytes(CaseFile("missing_assert.red"));
    const std::string listing = WithCrLf(ReadBytes(CaseFile("missing_assert.linux-listing")));
    const std::string folder224 = FolderWithFileOf(scratch, 224, "w.red");
    WriteBytes(folder224 + "w.red", source);
    const ProgramRun named = RunPmarsExe(scratch, "\"" + folder224 + "w.red\"", "named");
    ASSERT_TRUE(named.ended);
    EXPECT_EQ(named.status, 0u);
    EXPECT_EQ(named.listing, listing);
    EXPECT_EQ(named.errors, Replaced(WithCrLf(ReadBytes(CaseFile("missing_assert.linux-errors"))),
                                     "missing_assert.red", folder224 + "w.red"));

    const std::string folder250 = FolderWithFileOf(scratch, 250, "w.red");
    WriteBytes(folder250 + "w.red", source);
    const std::string refusal = "\r\nArgument longer than 224 characters \"" +
                                (folder250 + "w.red").substr(0, 40) + "...\"\r\n";
    const ProgramRun refused = RunPmarsExe(scratch, "\"" + folder250 + "w.red\"", "refused");
    ASSERT_TRUE(refused.ended);
    EXPECT_EQ(refused.status, 2u);
    EXPECT_EQ(refused.listing, "");
    EXPECT_EQ(refused.errors, refusal);

    // A word of a command file: refused before pmars looks for such a file.
    const std::string word = std::string(296, 'w') + ".red";
    WriteBytes(scratch.File("arguments"), word + "\r\n");
    const ProgramRun fromFile = RunPmarsExe(scratch, "-@ arguments", "from file");
    ASSERT_TRUE(fromFile.ended);
    EXPECT_EQ(fromFile.status, 2u);
    EXPECT_EQ(fromFile.errors,
              "\r\nArgument longer than 224 characters \"" + word.substr(0, 40) + "...\"\r\n");
}

TEST(PmarsExe, AFaultEndsItWithAnErrorTextAndStatusNeverACrashDialog) {
    ScratchFolder folder{"faulting pmars"};
    ASSERT_TRUE(
        CopyFileA(ProgramPath(PMARSW95).c_str(), folder.File("pmarsw95.exe").c_str(), FALSE));
    ASSERT_TRUE(
        CopyFileA(ProgramPath(FAULTING_PMARS).c_str(), folder.File("pmars.exe").c_str(), FALSE));
    WriteBytes(folder.File("warrior.red"), "dat 0\r\n");
    const ProgramRun run = RunAdapter(folder.File("pmarsw95.exe"), folder, "warrior");
    ASSERT_TRUE(run.ended) << "still running after a minute: a crash dialog waits";
    EXPECT_EQ(run.status, static_cast<DWORD>(STATUS_ACCESS_VIOLATION));
    EXPECT_EQ(run.errors, "pmarsw95: pmars.exe stopped abnormally (status 0xC0000005)\r\n");
}
