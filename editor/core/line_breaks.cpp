// The line break a save writes, and how a loaded file decides it.
#include "editor/core/line_breaks.h"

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

std::string normalizeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace redcode::editor
