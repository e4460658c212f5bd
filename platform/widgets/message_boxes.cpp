// The simple message box and the standard error box, shown through a presenter tests can replace.
#include "platform/widgets/message_boxes.h"

namespace {

MessageBoxPresenter*& InstalledPresenter() {
    static MessageBoxPresenter* presenter = nullptr;
    return presenter;
}

} // namespace

void QMessageBoxPresenter::Present(QWidget* parent, const MessageBoxContent& box) {
    QMessageBox messageBox(box.icon, box.caption, box.text, QMessageBox::Ok, parent);
    // Messages carry file names, which may contain "<" or "&"; they are shown as they are.
    messageBox.setTextFormat(Qt::PlainText);
    messageBox.exec();
}

MessageBoxPresenter& ActiveMessageBoxPresenter() {
    static QMessageBoxPresenter standard;
    MessageBoxPresenter* installed = InstalledPresenter();
    return installed ? *installed : standard;
}

ScopedMessageBoxPresenter::ScopedMessageBoxPresenter(MessageBoxPresenter& presenter)
    : previous_(InstalledPresenter()) {
    InstalledPresenter() = &presenter;
}

ScopedMessageBoxPresenter::~ScopedMessageBoxPresenter() {
    InstalledPresenter() = previous_;
}

void ShowMessageBox(QWidget* parent, const QString& applicationTitle, const QString& text) {
    ActiveMessageBoxPresenter().Present(parent, {applicationTitle, text, QMessageBox::NoIcon});
}

void ShowErrorBox(QWidget* parent, const QString& applicationTitle, const QString& message) {
    ActiveMessageBoxPresenter().Present(
        parent, {applicationTitle, ErrorBoxText(message), QMessageBox::Critical});
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + u'.';
    }
    return message;
}
