// What pmars's fixed buffers cannot take in a source, found before pmars runs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pmars_input {

// The limits of pmars 0.9.2 (asm.c, eval.c), in characters as pmars counts them: bytes. Its
// messages go through buffers of 256 characters, and "Too many labels for a declaration (last:
// '%s')" behind its eight blanks, the longest that quotes one label, leaves room for 202: so
// many a line may hold, lines that a backslash joins counting as one. pmars itself reads 255.
inline constexpr std::size_t kLongestLine = 202;
// eval.c reads a number into 20 characters.
inline constexpr std::size_t kLongestNumber = 19;
// "Discarding these labels: '%s'", its warning for labels that no instruction follows, leaves
// room for 219 characters of them, joined by blanks; it keeps seven.
inline constexpr std::size_t kLongestDiscardedLabels = 219;
inline constexpr std::size_t kDiscardedLabelsKept = 7;

// The message for the first thing in source that pmars cannot take, one line without its line
// break; empty when it can take all of it. The adapters of both platforms ask this.
std::string FirstExceededLimit(std::string_view source);

} // namespace pmars_input
