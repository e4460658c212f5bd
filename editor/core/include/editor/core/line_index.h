// The start offset of every line in the text store, kept compact as one array.
#pragma once

#include <cstddef>
#include <vector>

namespace redcode::editor {

// An edit shifts the starts of all following lines by the same amount. Rather than touching
// every later entry, the shift is held back as one pending delta for all entries after
// `stepLine_` and moved along lazily, so edits near each other cost little, however many lines
// follow them.
class LineIndex {
public:
    std::size_t count() const { return raw_.size(); }

    std::size_t start(std::size_t line) const {
        return line > stepLine_ ? raw_[line] + stepDelta_ : raw_[line];
    }

    // The last line whose start is at or before `offset`; the index must not be empty.
    std::size_t lineOf(std::size_t offset) const {
        std::size_t low = 0;
        std::size_t high = raw_.size();
        while (high - low > 1) {
            std::size_t mid = low + (high - low) / 2;
            if (start(mid) <= offset) {
                low = mid;
            } else {
                high = mid;
            }
        }
        return low;
    }

    // Shifts the starts of all lines after `line` by `delta`.
    void shiftAfter(std::size_t line, std::ptrdiff_t delta) {
        moveStepTo(line);
        stepDelta_ += static_cast<std::size_t>(delta);
    }

    // Inserts the starts of new lines right after `line`; `starts` are real offsets.
    template <class It> void insertAfter(std::size_t line, It first, It last) {
        moveStepTo(line);
        auto at = raw_.begin() + static_cast<std::ptrdiff_t>(line + 1);
        auto inserted = raw_.insert(at, first, last);
        for (auto end = inserted + (last - first); inserted != end; ++inserted) {
            *inserted -= stepDelta_;
        }
    }

    // Removes the lines first..last (inclusive) from the index.
    void erase(std::size_t first, std::size_t last) {
        moveStepTo(first - 1);
        raw_.erase(raw_.begin() + static_cast<std::ptrdiff_t>(first),
                   raw_.begin() + static_cast<std::ptrdiff_t>(last + 1));
    }

    void clear() {
        raw_.clear();
        raw_.shrink_to_fit();
        stepLine_ = 0;
        stepDelta_ = 0;
    }

    // Direct access for bulk loading: the caller fills real offsets with no pending delta.
    std::vector<std::size_t>& rawForLoading() {
        stepLine_ = 0;
        stepDelta_ = 0;
        return raw_;
    }

    std::size_t memoryBytes() const { return raw_.capacity() * sizeof(std::size_t); }

private:
    // Afterwards the pending delta applies to exactly the lines after `line`.
    void moveStepTo(std::size_t line) {
        if (stepDelta_ == 0) {
            stepLine_ = line;
            return;
        }
        std::size_t last = raw_.empty() ? 0 : raw_.size() - 1;
        line = line < last ? line : last;
        if (line > stepLine_) {
            for (std::size_t i = stepLine_ + 1; i <= line; ++i) {
                raw_[i] += stepDelta_;
            }
        } else {
            for (std::size_t i = line + 1; i <= stepLine_ && i < raw_.size(); ++i) {
                raw_[i] -= stepDelta_;
            }
        }
        stepLine_ = line;
    }

    std::vector<std::size_t> raw_;
    std::size_t stepLine_ = 0;
    std::size_t stepDelta_ = 0; // unsigned wrap-around makes negative shifts exact
};

} // namespace redcode::editor
