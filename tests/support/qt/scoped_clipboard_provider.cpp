// Gives the panes another clipboard for a while.
#include "qt_test_support/scoped_clipboard_provider.h"

#include "editor/view/tsynedit.h"

#include <utility>

namespace redcode::test_support {

ScopedClipboardProvider::ScopedClipboardProvider(
    std::function<QClipboard*(const QWidget& pane)> provider)
    : previous_(std::exchange(TSynEdit::clipboardProvider, std::move(provider))) {}

ScopedClipboardProvider::~ScopedClipboardProvider() {
    TSynEdit::clipboardProvider = std::move(previous_);
}

} // namespace redcode::test_support
