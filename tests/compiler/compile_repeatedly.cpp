// A copy of the editor that compiles again and again, for the tests of copies sharing a work
// folder: compile_repeatedly FOLDER WARRIOR COUNT.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

// Compiles a source naming WARRIOR COUNT times in FOLDER, with a pmarsw95 that copies its
// source into its listing, and ends with the number of compiles that failed, raised, or read
// back a listing without that source (at most 100); 101 for wrong arguments.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: compile_repeatedly FOLDER WARRIOR COUNT\n");
        return 101;
    }
    TRedcodeCompiler compiler((std::filesystem::path(argv[1]) / "").string());
    compiler.InputText = std::string(";name ") + argv[2] + "\r\nDAT 0\r\n";
    int wrong = 0;
    for (int run = std::atoi(argv[3]); run > 0; --run) {
        try {
            if (!compiler.Compile()) {
                std::fprintf(stderr, "the compile did not complete\n");
                ++wrong;
            } else if (compiler.OutputText.find(compiler.InputText) == std::string::npos) {
                std::fprintf(stderr, "%s read the listing of: %s\n", argv[2],
                             compiler.OutputText.c_str());
                ++wrong;
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            ++wrong;
        }
    }
    return std::min(wrong, 100);
}
