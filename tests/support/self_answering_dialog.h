// A text-file dialog that answers itself: the test's script drives the real modal dialog.
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

namespace testing_support {

// What a test does with the shown dialog.
using DialogScript = std::function<void(QFileDialog&)>;

// Runs a script against the real modal dialog once it is up, at each showing. A dialog still
// open after the script is cancelled, so that a failing test ends instead of waiting; leftOpen
// tells that it happened.
template <class Dialog> class SelfAnsweringDialog : public Dialog {
public:
    explicit SelfAnsweringDialog(QWidget* parent, DialogScript script = {})
        : Dialog(parent), script_(std::move(script)) {}

    bool leftOpen = false;

protected:
    bool Run(QFileDialog& dialog) override {
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            if (QTest::qWaitForWindowExposed(&dialog) && script_)
                script_(dialog);
            if (dialog.isVisible()) {
                leftOpen = true;
                dialog.reject();
            }
        });
        return Dialog::Run(dialog);
    }

private:
    DialogScript script_;
};

// The dialog's file name field.
inline QLineEdit* NameField(QFileDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

} // namespace testing_support
