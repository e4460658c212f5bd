// TRedcodeCompiler: turns a Redcode source text into the external assembler's listing and errors.
#pragma once

#include <string>

namespace platform {
struct WorkFolderChoice;
}

// Works through four files in one folder: it writes the source and a three-line script, runs
// the script hidden, and reads back the listing and the error text that pmarsw95 left. A fifth,
// Compile.lock, keeps compiles in the same folder apart.
class TRedcodeCompiler {
public:
    // Work files in the folder of the running executable, or where it cannot be written, in
    // the user's own work folder (platform::ChooseWorkFolder).
    TRedcodeCompiler();
    // Work files in workFolder, which must end with its separator; a problem of the folder's
    // already known is what Compile raises.
    explicit TRedcodeCompiler(const std::string& workFolder,
                              const std::string& workFolderProblem = {});
    ~TRedcodeCompiler() = default;

    TRedcodeCompiler(const TRedcodeCompiler&) = delete;
    TRedcodeCompiler& operator=(const TRedcodeCompiler&) = delete;

    // Fixed for the object's whole life.
    const std::string InputFileName;
    const std::string OutputFileName;
    const std::string ErrorFileName;
    const std::string BatchFileName;
    const std::string BatchText;

    std::string InputText;  // set by the caller before Compile
    std::string OutputText; // the output file's whole content after a run
    std::string ErrorText;  // the error file's whole content after a run

    // Each returns false when a file was written or read short; a file that cannot be created
    // raises EFCreateError, one that exists but cannot be opened raises EFOpenError.
    bool WriteInputFile();
    bool WriteBatchFile();
    bool ReadOutputFile();
    bool ReadErrorFile();

    // The whole pipeline; stops at the first false. A missing or failing pmarsw95 is not
    // detected: its complaint is in ErrorText. It holds the work folder's lock throughout
    // (platform::WorkFolderLock): while another compile in the same folder runs, in this
    // process or another, it waits, as long as that takes. False at once, touching no file,
    // for a work folder whose path the script cannot quote (platform::FitsInScriptQuotes) or
    // its interpreter cannot be given (platform::InterpreterSpelling). Result files of an
    // earlier run are removed before the script starts; one that cannot be raises EFDeleteError.
    // A work folder found unusable when it was chosen raises EFCreateError naming the folder
    // and why, before anything is written.
    // Where a folder has a result's name, the script is not run and the results read as empty.
    bool Compile();

private:
    explicit TRedcodeCompiler(const platform::WorkFolderChoice& choice);
    TRedcodeCompiler(const std::string& workFolder, const std::string& workFolderProblem,
                     const std::string& scriptFolder);

    const std::string workFolder_;
    const std::string workFolderProblem_;
    const bool scriptReachesFolder_;
};
