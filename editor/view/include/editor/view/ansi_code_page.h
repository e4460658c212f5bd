// Bytes of the text as characters of the ANSI code page (Windows-1252) and back.
#pragma once

#include <QChar>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace redcode::editor::view {

// The character a byte shows as. Every byte has one, so bytes survive a trip through text.
QChar ansiToUnicode(unsigned char byte);

// The byte of a character, or nothing when the code page has no such character.
std::optional<unsigned char> unicodeToAnsi(QChar character);

// Whether a byte's character is a control character: below 0x20, DEL, and the five bytes the
// code page leaves unassigned. Such a byte is never typed, and a pane draws it as a box.
bool isControlByte(unsigned char byte);

// Whole texts, for the clipboard. A character the code page lacks becomes '?', as the system's
// own conversion does.
QString ansiToUnicode(std::string_view bytes);
// The bytes of two pieces, one after the other, as one text: a selection straight from the
// text's buffer, without joining it first.
QString ansiToUnicode(std::string_view first, std::string_view second);
std::string unicodeToAnsi(const QString& text);

} // namespace redcode::editor::view
