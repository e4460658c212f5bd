// TRedcodeCompiler: the work files, the compile script and the five-step pipeline.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"

#include "compiler/unit_execute_command_line_version_001.h"
#include "os/file_errors.h"
#include "os/files.h"
#include "os/process.h"
#include "os/whole_files.h"
#include "os/work_folder_lock.h"

namespace {

constexpr char kInputName[] = "InputText.red";
constexpr char kOutputName[] = "OutputText.red";
constexpr char kErrorName[] = "ErrorText.txt";

// The work folder as the script's lines spell it: as the interpreter reads it back, and each
// '%' doubled, since a batch file reads "%name%" as a variable even between quotes; "%%" is its
// way of writing one '%', and redcode-cmd reads it the same way. Empty where no spelling
// reaches it, as for a folder the script's quotes cannot hold: its lines would then name other
// files, even delete them.
std::string ScriptFolder(const std::string& workFolder) {
    if (!redcode::os::FitsInScriptQuotes(workFolder)) {
        return {};
    }
    std::string spelt;
    for (const char c : redcode::os::InterpreterSpelling(workFolder)) {
        spelt += c;
        if (c == '%') {
            spelt += c;
        }
    }
    return spelt;
}

std::string MakeBatchText(const std::string& folder) {
    const auto quoted = [&folder](const char* name) { return "\"" + folder + name + "\""; };
    std::string text;
    text += "del " + quoted(kOutputName) + "\r\n";
    text += "del " + quoted(kErrorName) + "\r\n";
    text += "pmarsw95 " + quoted(kInputName) + " -W " + quoted(kOutputName) + " 2> " +
            quoted(kErrorName) + "\r\n";
    return text;
}

} // namespace

TRedcodeCompiler::TRedcodeCompiler(const redcode::os::WorkFolderChoice& workFolder)
    : workFolder_(workFolder.folder), workFolderProblem_(workFolder.problem),
      scriptFolder_(ScriptFolder(workFolder.folder)), InputFileName(workFolder_ + kInputName),
      OutputFileName(workFolder_ + kOutputName), ErrorFileName(workFolder_ + kErrorName),
      BatchFileName(workFolder_ + "Compile.bat"), BatchText(MakeBatchText(scriptFolder_)) {}

TRedcodeCompiler::TRedcodeCompiler(const std::string& workFolder)
    : TRedcodeCompiler(redcode::os::WorkFolderChoice{workFolder, {}}) {}

// A work file that cannot be written whole raises the create error with the system's reason
// (a full disk says so) rather than leave a part of it, so these report true when they return.
bool TRedcodeCompiler::WriteInputFile() {
    redcode::os::WriteWholeFile(InputFileName, InputText);
    return true;
}

bool TRedcodeCompiler::WriteBatchFile() {
    redcode::os::WriteWholeFile(BatchFileName, BatchText);
    return true;
}

bool TRedcodeCompiler::ReadOutputFile() {
    return redcode::os::ReadWholeFileAbsentAsEmpty(OutputFileName, OutputText);
}

bool TRedcodeCompiler::ReadErrorFile() {
    return redcode::os::ReadWholeFileAbsentAsEmpty(ErrorFileName, ErrorText);
}

bool TRedcodeCompiler::Compile() {
    if (workFolderProblem_) {
        throw EFCreateError(workFolder_, workFolderProblem_->reason);
    }
    // A folder the script cannot name is refused before anything is written. WorkFolderFor
    // passes over a program folder like that; only a user's own folder or one given by the
    // caller comes here.
    if (scriptFolder_.empty()) {
        return false;
    }
    // Another copy of the editor sharing the folder would otherwise compile our source or
    // leave us its listing: the whole pipeline is one turn, and a second copy waits for it.
    const redcode::os::WorkFolderLock turn(workFolder_);
    if (!WriteInputFile() || !WriteBatchFile()) {
        return false;
    }
    // The script's own del lines may miss a result file, and then pmarsw95's silence would show
    // the last run's listing as this one's: the results are gone before the script starts.
    const bool outputNameFree = redcode::os::RemoveFileIfPresent(OutputFileName);
    const bool errorNameFree = redcode::os::RemoveFileIfPresent(ErrorFileName);
    // A folder of a result's name holds no result, and the script's del would ask in the hidden
    // console whether to empty it, waiting for an answer nobody can give (cmd.exe asks again at
    // the end of its input): the script is not run, and both results read as absent.
    if (outputNameFree && errorNameFree &&
        !ExecuteCommandLine(BatchFileName, redcode::os::kShowHidden)) {
        return false;
    }
    return ReadOutputFile() && ReadErrorFile();
}
