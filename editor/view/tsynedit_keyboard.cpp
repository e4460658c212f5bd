// TSynEdit keyboard input: keys to commands and characters, the key notifications, focus.
#include "editor/view/tsynedit.h"

#include <QKeyEvent>

using redcode::editor::view::BoundCommand;

namespace {
// Ctrl or Alt alone make shortcuts, not characters; both together are AltGr on Windows.
bool typesText(const QKeyEvent& event) {
    Qt::KeyboardModifiers shift = event.modifiers();
    return !event.text().isEmpty() &&
           shift.testFlag(Qt::ControlModifier) == shift.testFlag(Qt::AltModifier);
}
} // namespace

// Every key goes to the pane: Tab and Shift+Tab (with Ctrl too) are the pane's own, so the
// keyboard never moves the focus out, and shortcuts elsewhere do not take the pane's keys.
bool TSynEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (redcode::editor::view::findKeyBinding(key->key(), key->modifiers()) ||
            typesText(*key)) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::event(event);
}

bool TSynEdit::focusNextPrevChild(bool) {
    return false;
}

void TSynEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (pendingKeyUp_ && pendingKeyUp_->key == event->key() &&
        pendingKeyUp_->timestamp == event->timestamp()) {
        pendingKeyUp_.reset(); // the release was half of an auto-repeat
        keyUpDelay_.stop();
    }
    flushPendingKeyUp();
    int key = event->key();
    Qt::KeyboardModifiers shift = event->modifiers();
    if (OnKeyDown) {
        OnKeyDown(this, key, shift);
    }
    if (key == 0) {
        return; // the handler swallowed the key
    }
    if (std::optional<BoundCommand> command = redcode::editor::view::findKeyBinding(key, shift)) {
        runCommand(*command);
        return;
    }
    if (!typesText(*event)) {
        return;
    }
    for (QChar character : event->text()) {
        if (OnKeyPress) {
            OnKeyPress(this, character);
        }
        if (character != QChar()) {
            typeCharacter(character);
        }
    }
}

// Qt reports an auto-repeat as a release and a press; only the real release is a key up.
void TSynEdit::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat()) {
        return;
    }
    flushPendingKeyUp();
    if (event->spontaneous() && event->timestamp() != 0) {
        pendingKeyUp_ = PendingKeyUp{event->key(), event->modifiers(), event->timestamp()};
        keyUpDelay_.start();
        return;
    }
    fireKeyUp(event->key(), event->modifiers());
}

void TSynEdit::flushPendingKeyUp() {
    keyUpDelay_.stop();
    if (!pendingKeyUp_) {
        return;
    }
    PendingKeyUp release = *pendingKeyUp_;
    pendingKeyUp_.reset();
    fireKeyUp(release.key, release.modifiers);
}

void TSynEdit::fireKeyUp(int key, Qt::KeyboardModifiers shift) {
    if (OnKeyUp) {
        OnKeyUp(this, key, shift);
    }
}

// Characters from an input method's composition go in without OnKeyPress.
void TSynEdit::inputMethodEvent(QInputMethodEvent* event) {
    for (QChar character : event->commitString()) {
        typeCharacter(character);
    }
    event->accept();
}

QVariant TSynEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImCursorRectangle) {
        return caretRect(core_.caret()).translated(viewport()->pos());
    }
    if (query == Qt::ImFont) {
        return textFont();
    }
    return QAbstractScrollArea::inputMethodQuery(query);
}

void TSynEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartCaretBlink();
    repaintCaret();
}

void TSynEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    flushPendingKeyUp();
    caretBlink_.stop();
    repaintCaret();
}
