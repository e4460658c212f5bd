// What every benchmark program shares: the median of its samples, and the rows of the one
// Markdown table scripts/benchmarks.sh puts together (our median, the peers', ratio, target).
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Figure {
    std::string who;
    double value;
};

enum class Unit { Milliseconds, Megabytes };

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline std::string Format(double value, Unit unit) {
    char text[32];
    const char* suffix = unit == Unit::Milliseconds ? "ms" : "MB";
    if (unit == Unit::Megabytes && value < 1) {
        value *= 1000;
        suffix = "kB";
    }
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : value >= 1 ? 2 : 3;
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, suffix);
    return text;
}

inline std::string Cell(const Figure& figure, Unit unit) {
    return figure.who + " " + Format(figure.value, unit);
}

inline void PrintRow(const std::string& measure, const std::string& ours, const std::string& peers,
                     const std::string& ratio, const std::string& target, bool met) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", measure.c_str(), ours.c_str(), peers.c_str(),
                ratio.c_str(), target.c_str(), met ? "yes" : "no");
    std::fflush(stdout);
}

// The ratio is ours over the best of the peers (the lowest time or memory); the row is met
// when that ratio is within the target's factor and any further condition holds.
inline void PrintRatioRow(const std::string& measure, const Figure& ours,
                          const std::vector<Figure>& peers, Unit unit, double targetFactor,
                          const std::string& target, bool furtherCondition = true) {
    const Figure& best =
        *std::min_element(peers.begin(), peers.end(),
                          [](const Figure& a, const Figure& b) { return a.value < b.value; });
    std::string peerCells;
    for (const Figure& peer : peers) {
        peerCells += (peerCells.empty() ? "" : ", ") + Cell(peer, unit);
    }
    const double ratio = ours.value / best.value;
    char ratioCell[64];
    std::snprintf(ratioCell, sizeof ratioCell, "%.2f × %s", ratio, best.who.c_str());
    PrintRow(measure, Cell(ours, unit), peerCells, ratioCell, target,
             ratio <= targetFactor && furtherCondition);
}

} // namespace bench
