// A text-file dialog that answers itself: the test's script drives the real modal dialog.
#pragma once

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

namespace redcode::test_support {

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
            if (QTest::qWaitForWindowExposed(&dialog) && script_) {
                script_(dialog);
            }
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

// Clicks the entry of that name in the dialog's file list, in whichever of its two views the
// dialog shows, once the list holds it; that view, or null when the entry never comes.
inline QAbstractItemView* ClickListed(QFileDialog& dialog, const QString& name) {
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!list->isVisible()) {
        list = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    }
    QModelIndex item;
    const bool listed = QTest::qWaitFor([&] {
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            if (list->model()->index(row, 0, root).data().toString() == name) {
                item = list->model()->index(row, 0, root);
            }
        }
        return item.isValid();
    });
    if (!listed) {
        return nullptr;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    return list;
}

} // namespace redcode::test_support
