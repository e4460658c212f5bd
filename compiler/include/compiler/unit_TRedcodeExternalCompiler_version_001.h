// TRedcodeCompiler: turns a Redcode source text into the external assembler's listing and errors.
#pragma once

#include "os/files.h"

#include <string>

// Works through four files in one folder: it writes the source and a three-line script, runs
// the script hidden, and reads back the listing and the error text that pmarsw95 left. A fifth,
// Compile.lock, keeps compiles in the same folder apart.
class TRedcodeCompiler {
    // First, as the file names and the script are made from them.
    const std::string workFolder_;
    const redcode::os::Failure workFolderProblem_;
    // The work folder as the script spells it; empty where no spelling reaches it.
    const std::string scriptFolder_;

public:
    // Work files in the folder chosen for them: by default the folder of the running
    // executable, or where it cannot be written, the user's own work folder. A problem the
    // choice found with the folder is what Compile raises.
    explicit TRedcodeCompiler(const redcode::os::WorkFolderChoice& workFolder =
                                  redcode::os::ChooseWorkFolder(redcode::os::ProgramFolder()));
    // Work files in workFolder, which must end with its separator.
    explicit TRedcodeCompiler(const std::string& workFolder);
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

    // The readers return false when a file was read short. A work file that cannot be created
    // or written whole (a full disk) raises EFCreateError, and none of it stays; a result that
    // exists but cannot be opened raises EFOpenError.
    bool WriteInputFile();
    bool WriteBatchFile();
    bool ReadOutputFile();
    bool ReadErrorFile();

    // The whole pipeline; stops at the first false. A missing or failing pmarsw95 is not
    // detected: its complaint is in ErrorText. It holds the work folder's lock throughout
    // (redcode::os::WorkFolderLock): while another compile in the same folder runs, in this
    // process or another, it waits, as long as that takes. False at once, touching no file,
    // for a work folder whose path the script cannot quote (redcode::os::FitsInScriptQuotes) or
    // its interpreter cannot be given (redcode::os::InterpreterSpelling). Result files of an
    // earlier run are removed before the script starts; one that cannot be raises EFDeleteError.
    // A work folder found unusable when it was chosen raises EFCreateError naming the folder
    // and why, before anything is written.
    // Where a folder has a result's name, the script is not run and the results read as empty.
    bool Compile();
};
