// TRedcodeCompiler: the work files, the compile script and the five-step pipeline.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"

#include "compiler/unit_execute_command_line_version_001.h"
#include "platform/files/files.h"
#include "platform/files/whole_files.h"
#include "platform/lock/work_folder_lock.h"
#include "platform/process/process.h"

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string MakeBatchText(const std::string& input, const std::string& output,
                          const std::string& error) {
    std::string text;
    text += "del " + Quoted(output) + "\r\n";
    text += "del " + Quoted(error) + "\r\n";
    text += "pmarsw95 " + Quoted(input) + " -W " + Quoted(output) + " 2> " + Quoted(error) + "\r\n";
    return text;
}

bool WriteWhole(const std::string& path, const std::string& text) {
    platform::File file = platform::File::CreateForWriting(path);
    if (text.empty())
        return true;
    return file.Write(text.data(), text.size()) == text.size();
}

} // namespace

TRedcodeCompiler::TRedcodeCompiler() : TRedcodeCompiler(platform::WorkFolder()) {}

TRedcodeCompiler::TRedcodeCompiler(const std::string& workFolder)
    : InputFileName(workFolder + "InputText.red"), OutputFileName(workFolder + "OutputText.red"),
      ErrorFileName(workFolder + "ErrorText.txt"), BatchFileName(workFolder + "Compile.bat"),
      BatchText(MakeBatchText(InputFileName, OutputFileName, ErrorFileName)),
      workFolder_(workFolder) {}

bool TRedcodeCompiler::WriteInputFile() {
    return WriteWhole(InputFileName, InputText);
}

bool TRedcodeCompiler::WriteBatchFile() {
    return WriteWhole(BatchFileName, BatchText);
}

bool TRedcodeCompiler::ReadOutputFile() {
    return platform::ReadWholeFileAbsentAsEmpty(OutputFileName, OutputText);
}

bool TRedcodeCompiler::ReadErrorFile() {
    return platform::ReadWholeFileAbsentAsEmpty(ErrorFileName, ErrorText);
}

bool TRedcodeCompiler::Compile() {
    // The script's lines could delete files other than the work files: such a folder is
    // refused before anything is written. WorkFolderFor passes over a program folder like
    // that; only a user's own folder or one given by the caller comes here.
    if (!platform::FitsInScriptQuotes(InputFileName))
        return false;
    // Another copy of the editor sharing the folder would otherwise compile our source or
    // leave us its listing: the whole pipeline is one turn, and a second copy waits for it.
    const platform::WorkFolderLock turn(workFolder_);
    return WriteInputFile() && WriteBatchFile() &&
           ExecuteCommandLine(BatchFileName, platform::kShowHidden) && ReadOutputFile() &&
           ReadErrorFile();
}
