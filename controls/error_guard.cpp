// The guard around every handler: an error it raises is shown in the standard error box.
#include "controls/error_guard.h"

#include "controls/message_boxes.h"
#include "controls/system_text.h"

#include <exception>

namespace redcode::controls {

bool RunGuarded(QWidget* parent, const QString& applicationTitle,
                const std::function<void()>& handler) {
    QString message;
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        // Messages hold file names and reasons in the file services' encoding.
        message = SystemText(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // Shown outside the catch blocks: the box runs an event loop, and the exception object
    // is no longer needed.
    ShowErrorBox(parent, applicationTitle, message);
    return false;
}

} // namespace redcode::controls
