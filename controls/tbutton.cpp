// TButton: a push button that acts as the default button while it has the focus.
#include "controls/tbutton.h"

#include <QKeyEvent>
#include <QStyleOptionButton>

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt's own default-button handling only applies inside dialogs; this one is decided by the
    // focus alone.
    setAutoDefault(false);
    setDefault(false);
}

void TButton::SetCaption(const QString& caption) {
    caption_ = caption;
    // Doubled, "&" shows as itself instead of underlining the next letter as an accelerator.
    QString shown = caption;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    setText(shown);
}

bool TButton::ActsAsDefault() const {
    // The window's focus widget, not hasFocus(): the frame stays while the window is inactive.
    return window()->focusWidget() == this;
}

void TButton::initStyleOption(QStyleOptionButton* option) const {
    QPushButton::initStyleOption(option);
    if (ActsAsDefault()) {
        option->features |= QStyleOptionButton::DefaultButton;
    }
}

void TButton::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat()) {
            click();
        }
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        FocusSiblingButton(true);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        FocusSiblingButton(false);
        return;
    default:
        // Space presses the button on release, as for any push button.
        QPushButton::keyPressEvent(event);
    }
}

void TButton::FocusSiblingButton(bool forward) {
    // The focus chain runs round the whole window in tab order; the first button of the same
    // parent met along it, wrapping past the end, is the next one.
    for (QWidget* w = forward ? nextInFocusChain() : previousInFocusChain(); w != this;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        auto* button = qobject_cast<TButton*>(w);
        if (button && button->parentWidget() == parentWidget() && button->isEnabled() &&
            button->isVisibleTo(window()) && (button->focusPolicy() & Qt::TabFocus)) {
            button->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
