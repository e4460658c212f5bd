// Reads a source as pmars reads it, line by line, and finds what would overflow its buffers.
#include "pmars_input_limits.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace pmars_input {

namespace {

// The C library's classes in the C locale, in which pmars runs.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool StartsWord(char c) {
    return IsLetter(c) || c == '_';
}
bool InWord(char c) {
    return StartsWord(c) || IsDigit(c);
}

std::string Upper(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// pmars's opcodes and pseudo-opcodes, after which a word is no label.
bool IsOpcode(const std::string& upper) {
    static constexpr std::array<std::string_view, 24> kOpcodes = {
        "MOV", "ADD", "SUB", "MUL", "DIV", "MOD", "JMZ", "JMN", "DJN", "CMP", "SLT", "SPL",
        "DAT", "JMP", "SEQ", "SNE", "NOP", "LDP", "STP", "ORG", "END", "PIN", "EQU", "FOR"};
    return std::find(kOpcodes.begin(), kOpcodes.end(), upper) != kOpcodes.end();
}

std::size_t Skip(std::string_view text, std::size_t at, const std::function<bool(char)>& kind) {
    while (at < text.size() && kind(text[at])) {
        ++at;
    }
    return at;
}

// "Line 3" or "Lines 3 to 5".
std::string Lines(std::size_t first, std::size_t last) {
    return first == last ? "Line " + std::to_string(first)
                         : "Lines " + std::to_string(first) + " to " + std::to_string(last);
}

// What pmars evaluates of a line (the part before its comment, or the expression of an
// ";assert"), and where it looks for labels (the part before the comment).
struct LineParts {
    std::string_view evaluated;
    std::string_view labelled;
};

LineParts PartsOf(std::string_view line) {
    std::size_t at = Skip(line, 0, IsBlank);
    if (at < line.size() && line[at] == ';') {
        at = Skip(line, at + 1, IsBlank);
        const std::size_t end =
            at < line.size() && StartsWord(line[at]) ? Skip(line, at, InWord) : at;
        if (Upper(line.substr(at, end - at)) != "ASSERT") {
            return {};
        }
        const std::string_view expression = line.substr(end);
        return {expression.substr(0, expression.find(';')), {}};
    }
    const std::string_view code = line.substr(0, line.find(';'));
    return {code, code};
}

enum class NumberFound { None, Long, LongOfParts };

// pmars reads a run of digits as one number, and runs parted only by blanks as one too (it
// drops the blanks between them). Digits that follow a letter belong to a label.
NumberFound LongNumberIn(std::string_view code) {
    std::size_t at = 0;
    while (at < code.size()) {
        if (!IsDigit(code[at])) {
            ++at;
            continue;
        }
        const bool inLabel = at > 0 && InWord(code[at - 1]);
        std::size_t end = Skip(code, at, IsDigit);
        std::size_t digits = end - at;
        bool parted = false;
        at = end;
        if (inLabel) {
            continue;
        }
        for (;;) {
            const std::size_t next = Skip(code, at, IsBlank);
            if (next == code.size() || !IsDigit(code[next])) {
                break;
            }
            end = Skip(code, next, IsDigit);
            digits += end - next;
            parted = true;
            at = end;
        }
        if (digits > kLongestNumber) {
            return parted ? NumberFound::LongOfParts : NumberFound::Long;
        }
    }
    return NumberFound::None;
}

// True when a word of text is an opcode or ROF, which make pmars refuse an instruction, so that
// the labels before it stay unattached.
bool NamesOpcode(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (!StartsWord(text[at])) {
            ++at;
            continue;
        }
        const std::size_t end = Skip(text, at, InWord);
        const std::string upper = Upper(text.substr(at, end - at));
        if (IsOpcode(upper) || upper == "ROF") {
            return true;
        }
        at = end;
    }
    return false;
}

struct Label {
    std::size_t length;
    std::size_t line;
};

// The labels at the start of a line join those that no instruction has taken yet; an
// instruction, EQU or FOR takes them all. Where a word is in doubt, it counts as a label, so
// that the estimate of their length is never short.
void CollectLabels(std::string_view code, std::size_t line, std::vector<Label>& unattached) {
    std::size_t at = 0;
    for (;;) {
        at = Skip(code, at, IsBlank);
        if (at == code.size() || !StartsWord(code[at])) {
            return;
        }
        const std::size_t end = Skip(code, at, InWord);
        const std::string_view word = code.substr(at, end - at);
        const std::string upper = Upper(word);
        at = end;
        if (IsOpcode(upper)) {
            if (upper == "EQU" || upper == "FOR" || !NamesOpcode(code.substr(at))) {
                unattached.clear();
            }
            return;
        }
        if (upper == "ROF" || word == "CURLINE") {
            return;
        }
        // label&counter: pmars appends the counter's value to the label.
        std::size_t length = word.size();
        while (at + 1 < code.size() && code[at] == '&' && IsLetter(code[at + 1])) {
            const std::size_t joined = Skip(code, at + 1, InWord);
            length += joined - at;
            at = joined;
        }
        unattached.push_back({length, line});
        if (at < code.size() && code[at] == ':') {
            ++at;
        }
    }
}

// The length of the warning's list at most: the longest labels that pmars keeps, with blanks.
std::size_t ListedLength(const std::vector<Label>& labels) {
    std::vector<std::size_t> lengths;
    for (const Label& label : labels) {
        lengths.push_back(label.length);
    }
    std::sort(lengths.begin(), lengths.end(), std::greater<>());
    lengths.resize(std::min(lengths.size(), kDiscardedLabelsKept));
    std::size_t together = lengths.empty() ? 0 : lengths.size() - 1;
    for (const std::size_t length : lengths) {
        together += length;
    }
    return together;
}

} // namespace

std::string FirstExceededLimit(std::string_view source) {
    std::vector<Label> unattached;
    std::string joined; // a line and those that backslashes join to it, as pmars holds them
    std::size_t measured = 0, first = 0, lineNumber = 0, joinedBy = 0;
    bool joining = false;
    std::size_t position = 0;
    while (position < source.size()) {
        // pmars reads a line up to its LF and keeps what comes before its first CR.
        const std::size_t lineFeed = source.find('\n', position);
        std::string_view text = source.substr(position, lineFeed - position);
        position = lineFeed == std::string_view::npos ? source.size() : lineFeed + 1;
        ++lineNumber;
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        if (!joining) {
            first = lineNumber;
        }
        measured += text.size();
        joined += text.substr(0, text.find('\r'));
        joining = !joined.empty() && joined.back() == '\\';
        if (joining) {
            joined.pop_back();
            --measured;
            joinedBy = lineNumber;
            continue;
        }
        const std::string where = Lines(first, lineNumber);
        const bool several = first != lineNumber;
        if (measured > kLongestLine) {
            return where + (several ? ", joined by backslashes, are" : " is") +
                   " longer than the " + std::to_string(kLongestLine) +
                   " characters pmars can take.";
        }
        const LineParts parts = PartsOf(joined);
        switch (LongNumberIn(parts.evaluated)) {
        case NumberFound::None:
            break;
        case NumberFound::Long:
            return where + (several ? " hold" : " holds") + " a number longer than the " +
                   std::to_string(kLongestNumber) + " digits pmars can take.";
        case NumberFound::LongOfParts:
            return where + (several ? " hold" : " holds") +
                   " numbers parted only by blanks, which pmars reads as one number longer "
                   "than the " +
                   std::to_string(kLongestNumber) + " digits it can take.";
        }
        CollectLabels(parts.labelled, lineNumber, unattached);
        joined.clear();
        measured = 0;
    }
    if (joining) {
        return "Line " + std::to_string(joinedBy) +
               " ends in a backslash, which joins it to the next line, but no line follows: "
               "pmars would never end.";
    }
    if (ListedLength(unattached) > kLongestDiscardedLabels) {
        std::string where = Lines(unattached.front().line, unattached.back().line);
        where.front() = 'l';
        return "The labels on " + where +
               ", which no instruction follows, are longer together "
               "than the " +
               std::to_string(kLongestDiscardedLabels) + " characters pmars can list.";
    }
    return {};
}

} // namespace pmars_input
