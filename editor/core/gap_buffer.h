// A byte array with a movable gap, so that edits near the previous edit cost little.
#pragma once

#include <algorithm>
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

    char at(std::size_t pos) const { return pos < gapStart_ ? data_[pos] : data_[pos + gapLength()]; }

    // Copies [pos, pos + count) to out, across the gap if needed.
    void copyTo(std::size_t pos, std::size_t count, char* out) const {
        if (pos < gapStart_) {
            std::size_t before = std::min(count, gapStart_ - pos);
            if (before > 0)
                std::memcpy(out, data_.get() + pos, before);
            out += before;
            pos += before;
            count -= before;
        }
        if (count > 0)
            std::memcpy(out, data_.get() + pos + gapLength(), count);
    }

    std::string substr(std::size_t pos, std::size_t count) const {
        std::string out(count, '\0');
        copyTo(pos, count, out.data());
        return out;
    }

    void insert(std::size_t pos, std::string_view bytes) {
        if (bytes.size() > gapLength())
            grow(bytes.size());
        if (bytes.empty())
            return;
        moveGapTo(pos);
        std::memcpy(data_.get() + gapStart_, bytes.data(), bytes.size());
        gapStart_ += bytes.size();
    }

    void erase(std::size_t pos, std::size_t count) {
        moveGapTo(pos);
        gapEnd_ += count;
    }

    // Makes room for `length` bytes of new content plus `reserve` spare, for the caller to fill:
    // loading allocates once and copies once.
    char* resetForWriting(std::size_t length, std::size_t reserve) {
        data_ = std::make_unique_for_overwrite<char[]>(length + reserve);
        capacity_ = length + reserve;
        gapStart_ = length;
        gapEnd_ = capacity_;
        return data_.get();
    }

    // Drops unused bytes at the end of the content written by resetForWriting.
    void setContentLength(std::size_t length) { gapStart_ = length; }

    void clear() {
        data_.reset();
        capacity_ = gapStart_ = gapEnd_ = 0;
    }

private:
    std::size_t gapLength() const { return gapEnd_ - gapStart_; }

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
        if (gapStart_ > 0)
            std::memcpy(fresh.get(), data_.get(), gapStart_);
        if (after > 0)
            std::memcpy(fresh.get() + newCapacity - after, data_.get() + gapEnd_, after);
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
