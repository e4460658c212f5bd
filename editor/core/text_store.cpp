// The lines of a pane: one byte buffer holding the lines joined by CR LF, plus their starts.
#include "editor/core/text_store.h"

#include "editor/core/line_breaks.h"
#include "editor/core/promise.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace redcode::editor {

namespace {

// The growing output of a load: one allocation, grown only when lone breaks widen the text.
class LoadWriter {
public:
    explicit LoadWriter(std::size_t capacity)
        : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

    void append(const char* bytes, std::size_t count) {
        if (count == 0) {
            return;
        }
        if (length_ + count > capacity_) {
            grow(length_ + count);
        }
        std::memcpy(data_.get() + length_, bytes, count);
        length_ += count;
    }

    std::size_t length() const { return length_; }
    void dropLast(std::size_t count) { length_ -= count; }

    void handTo(GapBuffer& buffer) { buffer.adopt(std::move(data_), capacity_, length_); }

private:
    void grow(std::size_t needed) {
        std::size_t capacity = std::max(needed, capacity_ + capacity_ / 8);
        auto fresh = std::make_unique_for_overwrite<char[]>(capacity);
        std::memcpy(fresh.get(), data_.get(), length_);
        data_ = std::move(fresh);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

} // namespace

std::size_t TextStore::lineLength(std::size_t line) const {
    std::size_t end = line + 1 < lineCount() ? lineStart(line + 1) - 2 : size();
    return end - lineStart(line);
}

std::string TextStore::line(std::size_t line) const {
    return buffer_.substr(lineStart(line), lineLength(line));
}

void TextStore::insert(std::size_t offset, std::string_view bytes) {
    if (promiseBroken(lineCount() > 0 && offset <= size() && !splitsBreak(offset),
                      "an insert lies in a line of the text")) {
        return;
    }
    std::vector<std::size_t> starts;
    for (std::size_t i = bytes.find('\n'); i != std::string_view::npos;
         i = bytes.find('\n', i + 1)) {
        if (promiseBroken(i > 0 && bytes[i - 1] == '\r', "inserted lines break at CR LF only")) {
            return;
        }
        starts.push_back(offset + i + 1);
    }
    std::size_t line = lineOf(offset);
    buffer_.insert(offset, bytes);
    index_.shiftAfter(line, static_cast<std::ptrdiff_t>(bytes.size()));
    if (!starts.empty()) {
        index_.insertAfter(line, starts.begin(), starts.end());
    }
}

void TextStore::erase(std::size_t offset, std::size_t count) {
    if (promiseBroken(offset <= size() && count <= size() - offset && !splitsBreak(offset) &&
                          !splitsBreak(offset + count),
                      "an erase lies within the text and keeps CR LF pairs whole")) {
        return;
    }
    if (count == 0) {
        return;
    }
    std::size_t first = lineOf(offset);
    std::size_t last = lineOf(offset + count);
    if (last > first) {
        index_.erase(first + 1, last);
    }
    buffer_.erase(offset, count);
    index_.shiftAfter(first, -static_cast<std::ptrdiff_t>(count));
}

void TextStore::addFirstLine() {
    auto& raw = index_.rawForLoading();
    raw.assign(1, 0);
}

void TextStore::removeOnlyLine() {
    index_.clear();
}

std::string TextStore::text(std::size_t offset, std::size_t count) const {
    std::string out;
    out.reserve(count);
    buffer_.appendTo(out, offset, count);
    return out;
}

std::string TextStore::textWithBreaks(std::string_view lineBreak) const {
    std::string out;
    std::size_t lines = lineCount();
    if (lines == 0) {
        return out;
    }
    out.reserve(size() - (lines - 1) * 2 + (lines - 1) * lineBreak.size());
    for (std::size_t i = 0; i < lines; ++i) {
        if (i > 0) {
            out += lineBreak;
        }
        out += line(i);
    }
    return out;
}

TextStore::BreaksSeen TextStore::assign(std::string_view bytes, bool finalBreakBeginsLine) {
    clear();
    BreaksSeen seen;
    if (bytes.empty()) {
        return seen;
    }
    const char* src = bytes.data();
    const std::size_t n = bytes.size();
    LoadWriter out(n + n / 64 + 64);
    auto& starts = index_.rawForLoading();
    starts.push_back(0);
    // Bytes from runStart on are already in the stored form (CR LF breaks) and not yet copied,
    // so a file with CR LF breaks throughout is copied in one piece.
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t at = findLineBreak(src, i, n);
        if (at == n) {
            break;
        }
        std::size_t next = at + 1;
        bool pair = src[at] == '\r' && next < n && src[next] == '\n';
        seen.cr = seen.cr || src[at] == '\r';
        seen.lf = seen.lf || src[at] == '\n' || pair;
        if (pair) {
            ++next;
        } else {
            out.append(src + runStart, at - runStart);
            out.append("\r\n", 2);
            runStart = next;
        }
        if (next == n && !finalBreakBeginsLine) {
            if (pair) {
                out.append(src + runStart, at - runStart);
            } else {
                out.dropLast(2);
            }
            runStart = n;
            break;
        }
        starts.push_back(out.length() + (next - runStart));
        i = next;
    }
    out.append(src + runStart, n - runStart);
    out.handTo(buffer_);
    return seen;
}

void TextStore::clear() {
    buffer_.clear();
    index_.clear();
}

} // namespace redcode::editor
