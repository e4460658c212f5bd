// redcode-compile FILE: compiles one Redcode file through the compiler driver and prints its
// results.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "os/file_errors.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

// Loads the one file named on the command line into the compiler driver, runs it and prints both
// result texts to standard output; a wrong argument count exits with 2, a handled failure with 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: redcode-compile FILE.red\n";
        return 2;
    }
    std::ifstream source(argv[1], std::ios::binary);
    if (!source) {
        std::cerr << "redcode-compile: cannot read " << argv[1] << "\n";
        return 1;
    }
    try {
        TRedcodeCompiler compiler;
        // Stream buffer iterators keep spaces and line breaks, which formatted extraction would
        // skip.
        compiler.InputText.assign(std::istreambuf_iterator<char>(source),
                                  std::istreambuf_iterator<char>());
        if (!compiler.Compile()) {
            std::cerr << "redcode-compile: the compile did not complete\n";
            return 1;
        }
        // Whatever ErrorText holds, reaching this point ends in status 0, so callers must read the
        // errors section.
        std::cout << "--- listing (" << compiler.OutputFileName << ")\n" << compiler.OutputText;
        std::cout << "--- errors (" << compiler.ErrorFileName << ")\n" << compiler.ErrorText;
    } catch (const EFileError& error) {
        std::cerr << "redcode-compile: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
