// show_text_file_dialog open|save SETTINGS: shows one text-file dialog on a window of its own,
// as the main window does, and prints what each Execute gave back as one line of JSON.
//
// SETTINGS is a JSON object (ASCII, names escaped) with the dialog's FileName, FilterIndex,
// EncodingIndex, DefaultExt and Title, and "showings", how often the same dialog is shown.
// Before each showing the window is active with its text field focused; after it the line
// says, besides the dialog's fields, which widget has the focus once the window is active again.
#include "controls/text_file_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

void Print(const QJsonObject& line) {
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

// Lets the window's events run until it is the active window and a widget has the focus, for a
// few seconds at most. When the dialog has just closed, the system's word that the window is
// active again is still waiting among them.
bool WaitUntilActive(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    const auto active = [&window] {
        return window.isActiveWindow() && QApplication::focusWidget() != nullptr;
    };
    while (!active() && waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return active();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3 || (arguments[1] != "open" && arguments[1] != "save")) {
        std::fprintf(stderr, "usage: show_text_file_dialog open|save SETTINGS\n");
        return 2;
    }
    const QJsonObject settings = QJsonDocument::fromJson(arguments[2].toUtf8()).object();

    QWidget window;
    window.setWindowTitle("Dialog owner");
    auto* field = new QLineEdit(&window);
    field->setObjectName("field");
    (new QVBoxLayout(&window))->addWidget(field);
    // Away from the middle of the screen, where the dialog goes.
    window.setGeometry(60, 80, 400, 200);

    std::unique_ptr<TTextFileDialog> dialog;
    if (arguments[1] == "open") {
        dialog = std::make_unique<TOpenTextFileDialog>(&window);
    } else {
        dialog = std::make_unique<TSaveTextFileDialog>(&window);
    }
    dialog->FileName = settings["FileName"].toString(dialog->FileName);
    dialog->FilterIndex = settings["FilterIndex"].toInt(dialog->FilterIndex);
    dialog->EncodingIndex = settings["EncodingIndex"].toInt(dialog->EncodingIndex);
    dialog->DefaultExt = settings["DefaultExt"].toString(dialog->DefaultExt);
    dialog->Title = settings["Title"].toString(dialog->Title);
    const int showings = settings["showings"].toInt(1);

    window.show();
    window.activateWindow();
    field->setFocus();
    QTimer::singleShot(0, [&] {
        for (int showing = 0; showing < showings; ++showing) {
            if (!WaitUntilActive(window)) {
                std::fprintf(stderr, "show_text_file_dialog: the window never became active\n");
                QApplication::exit(1);
                return;
            }
            const bool returned = dialog->Execute();
            WaitUntilActive(window);
            QWidget* focused = QApplication::focusWidget();
            Print({{"returned", returned},
                   {"FileName", dialog->FileName},
                   {"FilterIndex", dialog->FilterIndex},
                   {"EncodingIndex", dialog->EncodingIndex},
                   {"focus", focused ? focused->objectName() : QString()}});
        }
        QApplication::quit();
    });
    return QApplication::exec();
}
