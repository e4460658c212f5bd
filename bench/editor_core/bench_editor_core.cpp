// Speed and memory of the editor core, each against a floor measured in the same run.
#include "editor/core/editor_core.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// --- Counting allocator: live heap bytes, to weigh the loaded text ---

namespace {
std::atomic<std::size_t> liveBytes{0};
constexpr std::size_t HeaderSize = 16; // keeps the caller's block aligned as malloc's

void* countedAlloc(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + HeaderSize));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(block, &size, sizeof size);
    liveBytes += size;
    return block + HeaderSize;
}

void countedFree(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    auto* block = static_cast<unsigned char*>(p) - HeaderSize;
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    liveBytes -= size;
    std::free(block);
}
} // namespace

void* operator new(std::size_t size) {
    return countedAlloc(size);
}
void* operator new[](std::size_t size) {
    return countedAlloc(size);
}
void operator delete(void* p) noexcept {
    countedFree(p);
}
void operator delete[](void* p) noexcept {
    countedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    countedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    countedFree(p);
}

namespace {

using redcode::editor::EditorCore;
using redcode::editor::Position;

// --- Texts ---

// About 50 bytes a line with some tabs and CR LF breaks, like a long generated listing.
const std::string& largeText() {
    static const std::string text = [] {
        std::mt19937 random(7);
        const char* ops[] = {"MOV", "ADD", "SUB", "JMP", "DJN", "SPL", "DAT", "SEQ", "SLT"};
        const char* modifiers[] = {"I", "A", "B", "AB", "BA", "F", "X"};
        const char* modes = "#$@<>*{}";
        std::string out;
        out.reserve(52'000'000);
        char line[128];
        for (int i = 0; i < 1'000'000; ++i) {
            int n = std::snprintf(
                line, sizeof line, "%s%d\t%s.%-2s %c%5d, %c%5d\t; step %07d of many",
                i % 4 == 0 ? "lbl" : "   ", i % 4 == 0 ? i % 1000 : 0, ops[random() % 9],
                modifiers[random() % 7], modes[random() % 8], static_cast<int>(random() % 8000),
                modes[random() % 8], static_cast<int>(random() % 8000), i);
            if (i % 4 != 0) {
                n = std::snprintf(line, sizeof line,
                                  "\t%s.%-2s %c%5d, %c%5d\t; step %07d ..........",
                                  ops[random() % 9], modifiers[random() % 7], modes[random() % 8],
                                  static_cast<int>(random() % 8000), modes[random() % 8],
                                  static_cast<int>(random() % 8000), i);
            }
            out.append(line, static_cast<std::size_t>(n));
            if (i + 1 < 1'000'000) {
                out += "\r\n";
            }
        }
        return out;
    }();
    return text;
}

// A typical small warrior as users keep it in the main pane: 40 lines.
const std::string& warriorText() {
    static const std::string text = [] {
        const char* lines[] = {
            ";redcode-94",
            ";name     Harbour Lights",
            ";author   A. Tester",
            ";strategy a paper that leaves a trail of bombs",
            ";assert   CORESIZE == 8000",
            "",
            "step    equ     3044",
            "count   equ     8",
            "",
            "        org     start",
            "",
            "start   spl     1",
            "        spl     1",
            "        mov     -1, 0",
            "",
            "paper   spl     @0, }step",
            "        mov.i   }-1, >-1",
            "        mov.i   bomb, }step*2",
            "        mov.i   bomb, }step*3",
            "        jmz.a   paper, *0",
            "",
            "bomb    dat     >2667, >5334",
            "",
            "; a small scanner that wakes up later",
            "scan    add.f   incr, ptr",
            "ptr     sne.i   100, 112",
            "        djn.f   scan, <-100",
            "        mov.i   cbomb, >ptr",
            "        mov.i   cbomb, >ptr",
            "        jmp     scan",
            "incr    dat     #24, #24",
            "cbomb   spl     #0, #0",
            "",
            "\tfor 4",
            "\t\tdat     0, 0",
            "\trof",
            "",
            "        end",
            "",
            "; end of warrior",
        };
        std::string out;
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            out += std::string(i > 0 ? "\r\n" : "") + lines[i];
        }
        return out;
    }();
    return text;
}

const std::string& textFor(const benchmark::State& state) {
    return state.range(0) == 0 ? largeText() : warriorText();
}

// --- Floors ---

void BM_FloorCopyIntoFreshMemory(benchmark::State& state) {
    const std::string& text = textFor(state);
    for (auto _ : state) {
        auto copy = std::make_unique_for_overwrite<char[]>(text.size());
        std::memcpy(copy.get(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BM_FloorSumMillionInt32(benchmark::State& state) {
    std::vector<std::int32_t> values(1'000'000);
    std::mt19937 random(3);
    for (auto& v : values) {
        v = static_cast<std::int32_t>(random() % 100);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(values.data());
        std::int64_t sum = std::accumulate(values.begin(), values.end(), std::int64_t{0});
        benchmark::DoNotOptimize(sum);
    }
}

// --- The core ---

void BM_LoadBytes(benchmark::State& state) {
    const std::string& text = textFor(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto core = std::make_unique<EditorCore>();
        state.ResumeTiming();
        core->loadBytes(text);
        benchmark::ClobberMemory();
        state.PauseTiming();
        core.reset();
        state.ResumeTiming();
    }
}

void BM_ReadWholeText(benchmark::State& state) {
    EditorCore core;
    core.loadBytes(textFor(state));
    for (auto _ : state) {
        std::string whole = core.wholeText();
        benchmark::DoNotOptimize(whole.data());
        state.PauseTiming();
        whole = std::string();
        state.ResumeTiming();
    }
}

// Redo of a whole text pasted into an empty pane: the text goes back into the store once.
void BM_RedoWholeTextPaste(benchmark::State& state) {
    EditorCore core;
    core.replaceSelection(textFor(state));
    for (auto _ : state) {
        state.PauseTiming();
        core.undo();
        state.ResumeTiming();
        core.redo();
    }
}

// Typing at the end of the last line; every few hundred characters the run is taken back
// (untimed) so that the line stays of normal length.
void BM_TypeOnLastLine(benchmark::State& state) {
    EditorCore core;
    core.loadBytes(textFor(state));
    core.moveToTextEnd();
    int typed = 0;
    for (auto _ : state) {
        core.typeChar('x');
        if (++typed == 256) {
            state.PauseTiming();
            core.undo();
            typed = 0;
            state.ResumeTiming();
        }
    }
}

// Not a target: the far end of the text from where loading leaves the buffer's gap, and a new
// line there, which shifts the start of every line below.
void BM_TypeOnFirstLine(benchmark::State& state) {
    EditorCore core;
    core.loadBytes(textFor(state));
    core.setCaret({1, 1});
    core.typeChar('x'); // moves the gap to line 1 once, outside the measurement
    int typed = 0;
    for (auto _ : state) {
        core.typeChar('x');
        if (++typed == 256) {
            state.PauseTiming();
            core.undo();
            core.setCaret({1, 1});
            core.typeChar('x');
            typed = 0;
            state.ResumeTiming();
        }
    }
}

void BM_EnterOnFirstLine(benchmark::State& state) {
    EditorCore core;
    core.loadBytes(textFor(state));
    core.setCaret({1, 3});
    int lines = 0;
    for (auto _ : state) {
        core.newLine();
        if (++lines == 64) {
            state.PauseTiming();
            core.undo();
            core.setCaret({1, 3});
            lines = 0;
            state.ResumeTiming();
        }
    }
}

void BM_OffsetOnLastLine(benchmark::State& state) {
    EditorCore core;
    core.loadBytes(textFor(state));
    core.setCaret({core.lineCount(), 20});
    for (auto _ : state) {
        benchmark::DoNotOptimize(core.offset());
    }
}

// --- Summary: medians, floors and ratios ---

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                medianMicroseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) *
                    1e6;
            }
        }
    }
    std::map<std::string, double> medianMicroseconds;
};

// Reported names carry the repetition count and timing mode after the benchmark's own name.
double median(const SummaryReporter& r, const std::string& name) {
    for (const auto& [reported, value] : r.medianMicroseconds) {
        if (reported.rfind(name + "/repeats:", 0) == 0 && reported.ends_with("_median")) {
            return value;
        }
    }
    return 0.0;
}

void printRatio(const char* what, double value, double floor, double limit, bool checked = true) {
    double ratio = floor > 0 ? value / floor : 0;
    std::printf("  %-44s %14.3f us  floor %14.3f us  ratio %7.4f", what, value, floor, ratio);
    if (checked) {
        std::printf("  (target <= %.1f) %s", limit, ratio <= limit ? "ok" : "OVER");
    }
    std::printf("\n");
}

void printMemory(const char* what, const std::string& text, bool checked) {
    std::size_t before = liveBytes.load();
    auto core = std::make_unique<EditorCore>();
    core->loadBytes(text);
    std::size_t used = liveBytes.load() - before;
    double ratio = static_cast<double>(used) / static_cast<double>(text.size());
    std::printf("  %-44s %14zu bytes for %zu bytes of text: ratio %.3f", what, used, text.size(),
                ratio);
    if (checked) {
        std::printf(" (target <= 1.6) %s", ratio <= 1.6 ? "ok" : "OVER");
    }
    std::printf("\n");
    // The engine's own count: the rest of the heap bytes above are its other parts.
    std::printf("  %-44s %14zu bytes\n", "  of which the text buffer and line index",
                core->memoryBytes());
}

} // namespace

constexpr int Repetitions = 5;

#define EDITOR_BENCHMARK(fn)                                                                       \
    BENCHMARK(fn)                                                                                  \
        ->Arg(0)                                                                                   \
        ->Arg(1)                                                                                   \
        ->Unit(benchmark::kMicrosecond)                                                            \
        ->Repetitions(Repetitions)                                                                 \
        ->ReportAggregatesOnly(true)                                                               \
        ->UseRealTime()

EDITOR_BENCHMARK(BM_FloorCopyIntoFreshMemory);
EDITOR_BENCHMARK(BM_LoadBytes);
EDITOR_BENCHMARK(BM_ReadWholeText);
EDITOR_BENCHMARK(BM_RedoWholeTextPaste);
EDITOR_BENCHMARK(BM_TypeOnLastLine);
EDITOR_BENCHMARK(BM_OffsetOnLastLine);
EDITOR_BENCHMARK(BM_TypeOnFirstLine);
EDITOR_BENCHMARK(BM_EnterOnFirstLine);
BENCHMARK(BM_FloorSumMillionInt32)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(Repetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    (void)largeText(); // generated once, outside every measurement
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nLarge text: %zu bytes, 1,000,000 lines (medians of %d repetitions)\n",
                largeText().size(), Repetitions);
    double copy = median(reporter, "BM_FloorCopyIntoFreshMemory/0");
    printRatio("loading from bytes vs copying them", median(reporter, "BM_LoadBytes/0"), copy, 2);
    printRatio("reading the whole text vs copying it", median(reporter, "BM_ReadWholeText/0"), copy,
               2);
    printRatio("Offset on line 1,000,000 vs summing 1M int32",
               median(reporter, "BM_OffsetOnLastLine/0"),
               median(reporter, "BM_FloorSumMillionInt32"), 2);
    double typing = median(reporter, "BM_TypeOnLastLine/0");
    std::printf("  %-44s %14.3f us  (target <= 20 us) %s\n", "typing one character, last line",
                typing, typing <= 20 ? "ok" : "OVER");
    printMemory("memory of the loaded text", largeText(), true);
    std::printf("  %-44s %14.3f us  (no target)\n", "typing one character, line 1",
                median(reporter, "BM_TypeOnFirstLine/0"));
    std::printf("  %-44s %14.3f us  (no target)\n", "Enter on line 1",
                median(reporter, "BM_EnterOnFirstLine/0"));

    std::printf("\nTypical 40-line warrior: %zu bytes\n", warriorText().size());
    double warriorCopy = median(reporter, "BM_FloorCopyIntoFreshMemory/1");
    printRatio("loading from bytes vs copying them", median(reporter, "BM_LoadBytes/1"),
               warriorCopy, 2, false);
    printRatio("reading the whole text vs copying it", median(reporter, "BM_ReadWholeText/1"),
               warriorCopy, 2, false);
    std::printf("  %-44s %14.3f us\n", "typing one character, last line",
                median(reporter, "BM_TypeOnLastLine/1"));
    std::printf("  %-44s %14.3f us\n", "Offset on the last line",
                median(reporter, "BM_OffsetOnLastLine/1"));
    printMemory("memory of the loaded text", warriorText(), false);
    benchmark::Shutdown();
    return 0;
}
