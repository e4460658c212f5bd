// Paths and messages on POSIX: names are bytes in the locale's encoding, as Qt spells them.
#include "controls/system_text.h"

#include <QFile>

namespace redcode::controls {

std::string SystemPath(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

QString SystemText(const char* message) {
    return QString::fromLocal8Bit(message);
}

} // namespace redcode::controls
