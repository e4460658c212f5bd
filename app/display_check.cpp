// Starting without a display: one plain line on stderr and an error status, not Qt's report.
#include "display_check.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, context.category ? context.category : "", text});
        return;
    }
    QString reason = text;
    for (const HeldMessage& held : heldMessages) {
        if (held.type == QtWarningMsg || held.type == QtCriticalMsg) {
            reason = held.text;
            break;
        }
    }
    reason = reason.section(QLatin1Char('\n'), 0, 0).trimmed();
    const std::string line = LineForMissingDisplay(reason.toStdString());
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // Qt would abort next; nothing was started that needs tearing down.
    std::_Exit(1);
}

} // namespace

std::string LineForMissingDisplay(const std::string& reason) {
    return "TarnwicksRedcodeEditor: cannot open a display to show the window on (" + reason + ")";
}

PlatformStartGuard::PlatformStartGuard() {
    previousHandler = qInstallMessageHandler(HoldMessage);
}

PlatformStartGuard::~PlatformStartGuard() {
    Passed();
}

void PlatformStartGuard::Passed() {
    if (previousHandler == nullptr) {
        return;
    }
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        previousHandler(held.type, context, held.text);
    }
    heldMessages.clear();
    previousHandler = nullptr;
}
