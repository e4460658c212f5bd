// A byte array with a movable gap, so that edits near the previous edit cost little.
#pragma once

#include "editor/core/promise.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace redcode::editor {

class GapBuffer {
public:
    std::size_t size() const { return capacity_ - gapLength(); }
    std::size_t capacity() const { return capacity_; }

    // Appends [pos, pos + count) to out; appending, unlike resizing first, writes each byte
    // of a large text once.
    void appendTo(std::string& out, std::size_t pos, std::size_t count) const {
        for (std::string_view piece : pieces(pos, count)) {
            out.append(piece);
        }
    }

    // The content in one piece, valid until the next change. Moves the gap to the end, where
    // a freshly loaded text already has it, so that this costs nothing then.
    std::string_view whole() {
        moveGapTo(size());
        return {data_.get(), size()};
    }

    // [pos, pos + count) as the one or two pieces the gap leaves of it, the second empty when
    // one does; valid until the next change.
    std::array<std::string_view, 2> pieces(std::size_t pos, std::size_t count) const {
        std::array<std::string_view, 2> out;
        if (promiseBroken(holdsRange(pos, count), "a range to read lies within the text")) {
            return out;
        }
        std::size_t filled = 0;
        if (pos < gapStart_) {
            std::size_t before = std::min(count, gapStart_ - pos);
            out[filled++] = {data_.get() + pos, before};
            pos += before;
            count -= before;
        }
        if (count > 0) {
            out[filled] = {data_.get() + pos + gapLength(), count};
        }
        return out;
    }

    char at(std::size_t pos) const { return data_[pos < gapStart_ ? pos : pos + gapLength()]; }

    std::string substr(std::size_t pos, std::size_t count) const {
        std::string out;
        out.reserve(count);
        appendTo(out, pos, count);
        return out;
    }

    void insert(std::size_t pos, std::string_view bytes) {
        if (promiseBroken(pos <= size(), "an insert lies within the text")) {
            return;
        }
        if (bytes.size() > gapLength()) {
            grow(bytes.size());
        }
        if (bytes.empty()) {
            return;
        }
        moveGapTo(pos);
        std::memcpy(data_.get() + gapStart_, bytes.data(), bytes.size());
        gapStart_ += bytes.size();
    }

    void erase(std::size_t pos, std::size_t count) {
        if (promiseBroken(holdsRange(pos, count), "a range to erase lies within the text")) {
            return;
        }
        moveGapTo(pos);
        gapEnd_ += count;
    }

    // Takes over a buffer whose first `length` bytes are the content: loading fills one
    // allocation and hands it over instead of copying it again.
    void adopt(std::unique_ptr<char[]> data, std::size_t capacity, std::size_t length) {
        data_ = std::move(data);
        capacity_ = capacity;
        gapStart_ = length;
        gapEnd_ = capacity;
    }

    void clear() {
        data_.reset();
        capacity_ = gapStart_ = gapEnd_ = 0;
    }

private:
    std::size_t gapLength() const { return gapEnd_ - gapStart_; }
    bool holdsRange(std::size_t pos, std::size_t count) const {
        return pos <= size() && count <= size() - pos;
    }

    void moveGapTo(std::size_t pos) {
        char* d = data_.get();
        if (pos < gapStart_) {
            std::size_t n = gapStart_ - pos;
            std::memmove(d + gapEnd_ - n, d + pos, n);
            gapStart_ -= n;
            gapEnd_ -= n;
        } else if (pos > gapStart_) {
            std::size_t n = pos - gapStart_;
            std::memmove(d + gapStart_, d + gapEnd_, n);
            gapStart_ += n;
            gapEnd_ += n;
        }
    }

    // A gap of an eighth of the content keeps growth rare without costing much memory.
    void grow(std::size_t needed) {
        std::size_t content = size();
        std::size_t gap = std::max({needed, content / 8, std::size_t{4096}});
        std::size_t newCapacity = content + gap;
        auto fresh = std::make_unique_for_overwrite<char[]>(newCapacity);
        std::size_t after = capacity_ - gapEnd_;
        if (gapStart_ > 0) {
            std::memcpy(fresh.get(), data_.get(), gapStart_);
        }
        if (after > 0) {
            std::memcpy(fresh.get() + newCapacity - after, data_.get() + gapEnd_, after);
        }
        data_ = std::move(fresh);
        gapEnd_ = newCapacity - after;
        capacity_ = newCapacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t gapStart_ = 0;
    std::size_t gapEnd_ = 0;
};

} // namespace redcode::editor
