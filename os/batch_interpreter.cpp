// Reading the lines of a compile script into commands; carrying them out is the interpreter's.
#include "os/batch_interpreter.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace redcode::os {

namespace {

struct Word {
    std::string text;           // quotes removed
    bool quoted = false;        // held at least one double quote
    bool redirection = false;   // began with an unquoted "2>", which is not part of text
    bool otherOperator = false; // held an unquoted <, >, |, & or ^ anywhere else
};

bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}

bool IsOperator(char c) {
    return c == '<' || c == '>' || c == '|' || c == '&' || c == '^';
}

std::vector<Word> SplitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsSeparator(line[i])) {
            ++i;
            continue;
        }
        Word word;
        if (line.substr(i, 2) == "2>") {
            word.redirection = true;
            i += 2;
        }
        bool insideQuotes = false;
        for (; i < line.size() && (insideQuotes || !IsSeparator(line[i])); ++i) {
            const char c = line[i];
            if (c == '"') {
                insideQuotes = !insideQuotes;
                word.quoted = true;
            } else {
                if (!insideQuotes && IsOperator(c)) {
                    word.otherOperator = true;
                }
                word.text += c;
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A batch file's first reading of a line, before its words and quotes: "%%" is one '%'. A single
// '%' would start a variable, which we do not expand: nothing then.
std::optional<std::string> WithPercentsRead(std::string_view line) {
    std::string read;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '%' && (i + 1 >= line.size() || line[++i] != '%')) {
            return std::nullopt;
        }
        read += line[i];
    }
    return read;
}

ScriptCommand NotUnderstood() {
    return {ScriptCommand::Kind::NotUnderstood, {}, {}, {}};
}

} // namespace

std::vector<std::string_view> SplitScriptLines(std::string_view script) {
    std::vector<std::string_view> lines;
    while (!script.empty()) {
        const auto end = script.find('\n');
        std::string_view line = script.substr(0, end);
        if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
    }
    return lines;
}

ScriptCommand ParseScriptLine(std::string_view line) {
    const std::optional<std::string> read = WithPercentsRead(line);
    if (!read) {
        return NotUnderstood();
    }
    const std::vector<Word> words = SplitWords(*read);
    if (words.empty()) {
        return {};
    }
    const Word& first = words.front();
    // Only a bare name is searched for; a path or anything quoted is not a command we know.
    if (first.quoted || first.redirection || first.otherOperator || first.text.empty() ||
        first.text.find('/') != std::string::npos) {
        return NotUnderstood();
    }

    if (EqualsIgnoringCase(first.text, "del")) {
        if (words.size() != 2 || words[1].redirection || words[1].otherOperator ||
            words[1].text.empty()) {
            return NotUnderstood();
        }
        return {ScriptCommand::Kind::Delete, {}, {words[1].text}, {}};
    }

    ScriptCommand command{ScriptCommand::Kind::Run, first.text, {}, {}};
    for (std::size_t i = 1; i < words.size(); ++i) {
        const Word& word = words[i];
        if (word.otherOperator) {
            return NotUnderstood();
        }
        if (!word.redirection) {
            command.arguments.push_back(word.text);
            continue;
        }
        if (command.errorFile) {
            return NotUnderstood();
        }
        if (!word.text.empty() || word.quoted) {
            command.errorFile = word.text;
        } else {
            if (i + 1 >= words.size() || words[i + 1].redirection || words[i + 1].otherOperator) {
                return NotUnderstood();
            }
            command.errorFile = words[++i].text;
        }
        if (command.errorFile->empty()) {
            return NotUnderstood();
        }
    }
    return command;
}

} // namespace redcode::os
