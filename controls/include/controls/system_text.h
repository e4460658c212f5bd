// Paths and the system's messages between Qt's strings and the bytes the file services take.
#pragma once

#include <QString>
#include <string>

namespace redcode::controls {

// A file name as the file services take it: in the encoding of the system's file names on
// POSIX, in UTF-8 on Windows, so that every name a dialog offers reaches that very file.
std::string SystemPath(const QString& fileName);

// A message of the file services, which holds such paths and the system's reasons, as text.
QString SystemText(const char* message);

} // namespace redcode::controls
