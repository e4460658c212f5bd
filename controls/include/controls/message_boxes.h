// The simple message box and the standard error box, shown through a presenter tests can replace.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace redcode::controls {

// One modal box with a single "OK" button.
struct MessageBoxContent {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows a box and returns when it has been closed.
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    virtual void Present(QWidget* parent, const MessageBoxContent& box) = 0;
};

// The real modal QMessageBox.
class QMessageBoxPresenter : public MessageBoxPresenter {
public:
    void Present(QWidget* parent, const MessageBoxContent& box) override;
};

// The presenter every box goes through; a QMessageBoxPresenter unless one is installed.
MessageBoxPresenter& ActiveMessageBoxPresenter();

// Installs a presenter for its own lifetime, then puts the previous one back.
class ScopedMessageBoxPresenter {
public:
    explicit ScopedMessageBoxPresenter(MessageBoxPresenter& presenter);
    ~ScopedMessageBoxPresenter();
    ScopedMessageBoxPresenter(const ScopedMessageBoxPresenter&) = delete;
    ScopedMessageBoxPresenter& operator=(const ScopedMessageBoxPresenter&) = delete;

private:
    MessageBoxPresenter* previous_;
};

// The simple message box: the application title as caption, no icon, the text as given.
void ShowMessageBox(QWidget* parent, const QString& applicationTitle, const QString& text);

// The standard error box: the application title as caption, the error icon, and the message
// as ErrorBoxText gives it.
void ShowErrorBox(QWidget* parent, const QString& applicationTitle, const QString& message);

// The message with "." appended when it is not empty and its last character's code is above
// that of "." (46): "abc" and "a/" gain one, "abc.", "x!" and "" stay as they are.
QString ErrorBoxText(const QString& message);

} // namespace redcode::controls
