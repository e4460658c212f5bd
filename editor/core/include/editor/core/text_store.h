// The lines of a pane: one byte buffer holding the lines joined by CR LF, plus their starts.
#pragma once

#include "editor/core/gap_buffer.h"
#include "editor/core/line_index.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace redcode::editor {

// Keeping the text in the joined form the Compile command reads makes the whole-text read a
// plain copy, and a line's start is then also the caret readout's offset of that line. Lines
// never hold CR or LF themselves: every CR LF in the buffer is a break between two lines.
// A store may hold no lines at all, which is not the same as one empty line.
class TextStore {
public:
    // Which bytes broke the lines of the last assigned text.
    struct BreaksSeen {
        bool cr = false;
        bool lf = false;
    };

    std::size_t lineCount() const { return index_.count(); }
    std::size_t size() const { return buffer_.size(); }

    // Lines count from 0 here; offsets are into the joined text.
    std::size_t lineStart(std::size_t line) const { return index_.start(line); }
    std::size_t lineLength(std::size_t line) const;
    std::string line(std::size_t line) const;
    std::size_t lineOf(std::size_t offset) const { return index_.lineOf(offset); }

    // Inserts bytes whose only line breaks are CR LF pairs into a store that holds a line, at an
    // offset that does not split a CR LF pair; any other insert is refused.
    void insert(std::size_t offset, std::string_view bytes);
    // Removes bytes within the text; a range that splits a CR LF pair is refused.
    void erase(std::size_t offset, std::size_t count);

    // Between no lines and one empty line, which hold the same (empty) bytes.
    void addFirstLine();
    void removeOnlyLine();

    std::string text() const { return text(0, size()); }
    // The same bytes without a copy, valid until the next change.
    std::string_view wholeText() { return buffer_.whole(); }
    std::array<std::string_view, 2> textPieces(std::size_t offset, std::size_t count) const {
        return buffer_.pieces(offset, count);
    }
    std::string text(std::size_t offset, std::size_t count) const;
    // The lines joined by `lineBreak` instead of CR LF.
    std::string textWithBreaks(std::string_view lineBreak) const;

    // Replaces everything with `bytes`, broken into lines at CR LF, lone CR and lone LF. With
    // `finalBreakBeginsLine` a break at the very end starts one more, empty line. Empty bytes
    // leave no lines.
    BreaksSeen assign(std::string_view bytes, bool finalBreakBeginsLine);

    void clear();

    std::size_t memoryBytes() const { return buffer_.capacity() + index_.memoryBytes(); }

private:
    // Whether `offset` falls between the CR and the LF of a break.
    bool splitsBreak(std::size_t offset) const {
        return offset > 0 && offset < size() && buffer_.at(offset - 1) == '\r' &&
               buffer_.at(offset) == '\n';
    }

    GapBuffer buffer_;
    LineIndex index_;
};

} // namespace redcode::editor
