// The line break a save writes, and how a loaded file decides it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace redcode::editor {

enum class LineBreakStyle { CrLf, LfOnly, CrOnly };

std::string_view lineBreakBytes(LineBreakStyle style);

// Only a file that has one kind of break alone keeps it; mixed or no breaks give CrLf.
LineBreakStyle lineBreakStyleFor(bool sawCr, bool sawLf);

// Index of the first CR or LF of p at or after `i`, or `n`.
std::size_t findLineBreak(const char* p, std::size_t i, std::size_t n);

// Rewrites every CR LF, lone CR and lone LF as CR LF, the form the text store keeps.
std::string normalizeLineBreaks(std::string_view text);

} // namespace redcode::editor
