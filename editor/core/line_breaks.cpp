// The line break a save writes, and how a loaded file decides it.
#include "editor/core/line_breaks.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace redcode::editor {

std::string_view lineBreakBytes(LineBreakStyle style) {
    switch (style) {
    case LineBreakStyle::LfOnly:
        return "\n";
    case LineBreakStyle::CrOnly:
        return "\r";
    case LineBreakStyle::CrLf:
        break;
    }
    return "\r\n";
}

LineBreakStyle lineBreakStyleFor(bool sawCr, bool sawLf) {
    if (sawCr && !sawLf) {
        return LineBreakStyle::CrOnly;
    }
    if (sawLf && !sawCr) {
        return LineBreakStyle::LfOnly;
    }
    return LineBreakStyle::CrLf;
}

// Loading and pasting spend most of their time here, so it tests eight bytes at a time for
// either value.
std::size_t findLineBreak(const char* p, std::size_t i, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t highs = 0x8080808080808080ULL;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            std::uint64_t lf = word ^ (ones * '\n');
            std::uint64_t cr = word ^ (ones * '\r');
            std::uint64_t hits = ((lf - ones) & ~lf & highs) | ((cr - ones) & ~cr & highs);
            // The lowest flagged byte is always a real match; false flags only sit above one.
            if (hits != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
            }
        }
    }
    while (i < n && p[i] != '\r' && p[i] != '\n') {
        ++i;
    }
    return i;
}

// Copied by runs: a text with CR LF breaks throughout is one run.
std::string normalizeLineBreaks(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::string out;
    // Room for a lone break on every sixteenth byte, so that a text of lone breaks and lines of
    // usual length is written into one allocation, never copied again while it grows.
    out.reserve(n + n / 16);
    std::size_t runStart = 0;
    std::size_t i = 0;
    while ((i = findLineBreak(p, i, n)) < n) {
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') {
            i += 2;
            continue;
        }
        out.append(p + runStart, i - runStart);
        out.append("\r\n", 2);
        runStart = ++i;
    }
    out.append(p + runStart, n - runStart);
    return out;
}

} // namespace redcode::editor
