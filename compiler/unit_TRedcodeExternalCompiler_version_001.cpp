// TRedcodeCompiler: the work files, the compile script and the five-step pipeline.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"

#include "compiler/unit_execute_command_line_version_001.h"
#include "platform/files/files.h"
#include "platform/files/whole_files.h"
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
      BatchText(MakeBatchText(InputFileName, OutputFileName, ErrorFileName)) {}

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
    // A double quote in the work folder would end a path's quotes in the script, whose lines
    // would then name other files, even delete them: such a folder is refused before anything
    // is written. Windows allows no such folder; POSIX does.
    if (InputFileName.find('"') != std::string::npos)
        return false;
    return WriteInputFile() && WriteBatchFile() &&
           ExecuteCommandLine(BatchFileName, platform::kShowHidden) && ReadOutputFile() &&
           ReadErrorFile();
}
