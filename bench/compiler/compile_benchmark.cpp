// Compile of a real warrior through the driver, against a shell doing the same and a bare spawn.
// The three are timed in turns, round after round, so that a busy machine slows all alike; table
// rows of medians are printed.
#include "bench/table_row.h"
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "tests/support/test_folders.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

const char* const kWarrior = "/usr/share/doc/pmars/examples/validate.red";

void SpawnAndWait(std::vector<std::string> words, const std::string& errorFile = {}) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0666);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

struct Contender {
    const char* name;
    std::function<void()> run;
    std::vector<double> milliseconds;
};

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::string path =
        std::string(REDCODE_TOOLS_FOLDER) + ":" + std::getenv("PATH") + ":/usr/games";
    setenv("PATH", path.c_str(), 1);

    testing_support::ScratchFolder folder("compile bench");
    TRedcodeCompiler compiler(folder.WithSeparator());
    compiler.InputText = testing_support::ReadBytes(kWarrior);
    const std::string in = compiler.InputFileName, out = compiler.OutputFileName,
                      err = compiler.ErrorFileName;
    const std::string byHand = "rm -f '" + out + "' '" + err + "'; pmarsw95 '" + in + "' -W '" +
                               out + "' 2> '" + err + "'";

    std::vector<Contender> contenders = {
        {"driver Compile", [&] { compiler.Compile(); }, {}},
        {"shell by hand",
         [&] {
             SpawnAndWait({"sh", "-c", byHand});
         },
         {}},
        {"bare spawn of pmarsw95",
         [&] {
             SpawnAndWait({"pmarsw95", in, "-W", out}, err);
         },
         {}},
    };
    for (int round = 0; round < rounds; ++round)
        for (Contender& contender : contenders) {
            const auto start = std::chrono::steady_clock::now();
            contender.run();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            contender.milliseconds.push_back(took.count());
        }
    if (compiler.OutputText.empty()) {
        std::fprintf(stderr, "the driver produced no listing: is pmars installed?\n");
        return 1;
    }

    const double driver = bench::Median(contenders[0].milliseconds);
    const double byShell = bench::Median(contenders[1].milliseconds);
    const double bareSpawn = bench::Median(contenders[2].milliseconds);
    bench::PrintRatioRow("Compile of validate.red", {"driver", driver},
                         {{"shell by hand", byShell}}, bench::Unit::Milliseconds, 1.0,
                         "≤ the shell");
    char overhead[32];
    std::snprintf(overhead, sizeof overhead, "+%.2f ms", driver - bareSpawn);
    bench::PrintRow("the driver's time over a bare spawn",
                    bench::Cell({"driver", driver}, bench::Unit::Milliseconds),
                    bench::Cell({"bare spawn of pmarsw95", bareSpawn}, bench::Unit::Milliseconds),
                    overhead, "< 2 ms over", driver - bareSpawn < 2.0);
    return 0;
}
