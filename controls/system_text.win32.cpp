// Paths and messages on Windows: the file services speak UTF-8 and turn it into the system's
// UTF-16 themselves.
#include "controls/system_text.h"

namespace redcode::controls {

std::string SystemPath(const QString& fileName) {
    return fileName.toStdString();
}

QString SystemText(const char* message) {
    return QString::fromUtf8(message);
}

} // namespace redcode::controls
