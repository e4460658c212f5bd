// Compile of a real warrior through the driver, against a shell doing the same and a bare spawn.
// The three are timed in turns, round after round, so that a busy machine slows all alike; table
// rows of medians are printed.
#include "bench/table_row.h"
#include "by_hand.h"
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "test_support/test_folders.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

const char* const kWarrior = "/usr/share/doc/pmars/examples/validate.red";

struct Contender {
    const char* name;
    std::function<void()> run;
    std::vector<double> milliseconds;
};

} // namespace

// bench_compiler [ROUNDS [WARRIOR]]
int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    bench::PutPmarsw95OnPath();

    redcode::test_support::ScratchFolder folder("compile bench");
    TRedcodeCompiler compiler(folder.WithSeparator());
    compiler.InputText = redcode::test_support::ReadBytes(argc > 2 ? argv[2] : kWarrior);
    const std::string in = compiler.InputFileName, out = compiler.OutputFileName,
                      err = compiler.ErrorFileName;

    std::vector<Contender> contenders = {
        {"driver Compile", [&] { compiler.Compile(); }, {}},
        {bench::ByHandName(), [&] { bench::CompileByHand(in, out, err); }, {}},
        {"bare spawn of pmarsw95", [&] { bench::BareSpawn(in, out, err); }, {}},
    };
    for (int round = 0; round < rounds; ++round) {
        for (Contender& contender : contenders) {
            const auto start = std::chrono::steady_clock::now();
            contender.run();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            contender.milliseconds.push_back(took.count());
        }
    }
    if (compiler.OutputText.empty()) {
        std::fprintf(stderr, "the driver produced no listing: is pmars installed?\n");
        return 1;
    }
    // The comparison holds only if the work by hand is the same work.
    bench::CompileByHand(in, out, err);
    if (redcode::test_support::ReadBytes(out) != compiler.OutputText) {
        std::fprintf(stderr, "the compile by hand did not give the driver's listing\n");
        return 1;
    }

    const double driver = bench::Median(contenders[0].milliseconds);
    const double byShell = bench::Median(contenders[1].milliseconds);
    const double bareSpawn = bench::Median(contenders[2].milliseconds);
    bench::PrintRatioRow("Compile of validate.red", {"driver", driver},
                         {{bench::ByHandName(), byShell}}, bench::Unit::Milliseconds, 1.0,
                         "≤ the same lines by hand");
    char overhead[32];
    std::snprintf(overhead, sizeof overhead, "+%.2f ms", driver - bareSpawn);
    bench::PrintRow("the driver's time over a bare spawn",
                    bench::Cell({"driver", driver}, bench::Unit::Milliseconds),
                    bench::Cell({"bare spawn of pmarsw95", bareSpawn}, bench::Unit::Milliseconds),
                    overhead, "< 2 ms over", driver - bareSpawn < 2.0);
    return 0;
}
