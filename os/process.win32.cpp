// Process service on Windows: CreateProcessW in a new console with its input at its end, in the
// program's folder and in a job that ends with us, and WaitForSingleObject.
#include "os/process.h"

#include "native_handle.win32.h"
#include "os/files.h"

#include <vector>
#include <windows.h>

namespace redcode::os {

namespace {

// A job whose processes all end when its last handle closes: when the wait below is over, or
// when this program ends in any way, killed or crashed included, as the system then closes
// our handles. Not inheritable, so that no child keeps it open. None where the system will not
// make one.
OwnedHandle JobEndingWithUs() {
    OwnedHandle job = Owned(CreateJobObjectW(nullptr, nullptr));
    if (!job.Valid()) {
        return job;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(Handle(job), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits)) {
        job.Close();
    }
    return job;
}

} // namespace

Failure StartAndWait(const std::string& path, std::uint16_t showCode) {
    // The script runs in the program's folder, so that cmd.exe finds the pmarsw95.exe beside
    // the program first, whatever folder the program was started from: the folder of a command
    // prompt or another file manager may hold no pmarsw95 or, worse, a pmarsw95.bat of
    // anyone's. The work files are named by their full paths in the script.
    const std::wstring folder = WidePath(ProgramFolder());
    if (folder.empty()) {
        return OurError("The program's folder cannot be told");
    }

    // The child's standard streams are the null device, as on POSIX: a question the hidden
    // console would ask (del meeting a folder asks whether to empty it) finds its input at its
    // end at once, where a console's keyboard would keep it waiting for an answer nobody can
    // give.
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    const OwnedHandle nul =
        Owned(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!nul.Valid()) {
        return LastSystemError();
    }

    // The child inherits that one handle and none of ours that happen to be inheritable.
    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<char> listMemory(listSize);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize)) {
        return LastSystemError();
    }
    HANDLE inherited[] = {Handle(nul)};
    const bool listed = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  inherited, sizeof(inherited), nullptr, nullptr);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.StartupInfo.wShowWindow = showCode;
    startup.StartupInfo.hStdInput = startup.StartupInfo.hStdOutput = startup.StartupInfo.hStdError =
        Handle(nul);
    startup.lpAttributeList = list;

    // Quoted, so that a path with blanks stays one argument; CreateProcessW may write into it.
    // Suspended until it is in the job, so that nothing it starts can escape it.
    std::wstring commandLine = L"\"" + WidePath(path) + L"\"";
    PROCESS_INFORMATION process{};
    const bool started =
        listed && CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                 CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS |
                                     EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED,
                                 nullptr, folder.c_str(), &startup.StartupInfo, &process);
    const SystemError whyNot = started ? SystemError{} : LastSystemError();
    DeleteProcThreadAttributeList(list);
    if (!started) {
        return whyNot;
    }
    const OwnedHandle child = Owned(process.hProcess);
    const OwnedHandle mainThread = Owned(process.hThread);
    // Where no job can be made or joined (a system that refuses a job inside the one this
    // program runs in), the compile still runs, as it did before jobs: the user asked for it,
    // and only an editor ended mid-compile would leave it running.
    const OwnedHandle job = JobEndingWithUs();
    if (job.Valid()) {
        AssignProcessToJobObject(Handle(job), Handle(child));
    }
    ResumeThread(Handle(mainThread));
    WaitForSingleObject(Handle(child), INFINITE);
    return std::nullopt;
}

} // namespace redcode::os
