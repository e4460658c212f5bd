// Windows-1252 by our own table, so that the conversion is the same on every platform.
#include "editor/view/ansi_code_page.h"

#include <array>

namespace redcode::editor::view {

namespace {

// 0x80 to 0x9F. The five bytes the code page leaves unassigned map to the control characters
// of the same number, as the system's conversion does; that keeps every byte round-trippable.
constexpr std::array<char16_t, 32> HighControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

QChar ansiToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return QChar(HighControlBlock[byte - 0x80]);
    }
    return QChar(static_cast<char16_t>(byte)); // ASCII, and 0xA0-0xFF are Latin-1
}

std::optional<unsigned char> unicodeToAnsi(QChar character) {
    char16_t code = character.unicode();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<unsigned char>(code);
    }
    for (std::size_t i = 0; i < HighControlBlock.size(); ++i) {
        if (HighControlBlock[i] == code) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

bool isControlByte(unsigned char byte) {
    char16_t code = ansiToUnicode(byte).unicode();
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

QString ansiToUnicode(std::string_view bytes) {
    return ansiToUnicode(bytes, {});
}

QString ansiToUnicode(std::string_view first, std::string_view second) {
    // Written in place: a whole pane's text goes through here on every Load with a screen
    // reader listening, and appending character by character took most of that time.
    QString text(static_cast<qsizetype>(first.size() + second.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::string_view piece : {first, second}) {
        for (char byte : piece) {
            *out++ = ansiToUnicode(static_cast<unsigned char>(byte));
        }
    }
    return text;
}

std::string unicodeToAnsi(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // A character outside the basic plane is one character, hence one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        std::optional<unsigned char> byte = unicodeToAnsi(c);
        bytes.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return bytes;
}

} // namespace redcode::editor::view
