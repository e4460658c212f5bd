// Answers the real modal message boxes a test brings up, and keeps what each one showed.
#include "qt_test_support/message_box_answerer.h"

#include <QAbstractButton>
#include <QApplication>

namespace redcode::test_support {

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer) : answer_(answer) {
    connect(&poll_, &QTimer::timeout, this, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->button(answer_)) {
            return;
        }
        SeenBox shown{box->windowTitle(), box->text(), box->icon(), box->textFormat(), {}};
        for (QAbstractButton* button : box->buttons()) {
            shown.buttons.append(box->standardButton(button));
        }
        seen.append(shown);
        box->button(answer_)->click();
    });
    poll_.start(10);
}

} // namespace redcode::test_support
