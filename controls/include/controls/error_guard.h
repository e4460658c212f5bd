// The guard around every handler: an error it raises is shown in the standard error box.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace redcode::controls {

// Runs handler; any exception it lets escape (std::exception or anything else) stops there
// instead of unwinding through Qt's frames, and its message is shown in the standard error
// box over parent. What the handler did before the error stays done, and the window carries
// on. True when the handler ran to its end.
bool RunGuarded(QWidget* parent, const QString& applicationTitle,
                const std::function<void()>& handler);

} // namespace redcode::controls
