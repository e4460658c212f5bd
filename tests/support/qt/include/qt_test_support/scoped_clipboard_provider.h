// Gives the panes another clipboard for a while, as ScopedMessageBoxPresenter does for boxes.
#pragma once

#include <functional>

class QClipboard;
class QWidget;

namespace redcode::test_support {

// Installs a clipboard provider for the panes for its own lifetime, then puts the previous one
// back, also when a failed check ends the test early.
class ScopedClipboardProvider {
public:
    explicit ScopedClipboardProvider(std::function<QClipboard*(const QWidget& pane)> provider);
    ~ScopedClipboardProvider();
    ScopedClipboardProvider(const ScopedClipboardProvider&) = delete;
    ScopedClipboardProvider& operator=(const ScopedClipboardProvider&) = delete;

private:
    std::function<QClipboard*(const QWidget& pane)> previous_;
};

} // namespace redcode::test_support
