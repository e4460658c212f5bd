// The main window shown on the test platform, with its commands recorded instead of run.
#pragma once

#include "window/UnitMain.h"
#include "window/initial_show.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <functional>

// Stands in for the three commands: each records its name and then runs what the test gave
// it, so a test can see which button reached its command and make a command fail.
class RecordingFormMain : public TFormMain {
public:
    QStringList clicks;
    std::function<void()> OnClick;

    void ButtonLoadClick(QObject*) override { Record(QStringLiteral("Load")); }
    void ButtonCompileClick(QObject*) override { Record(QStringLiteral("Compile")); }
    void ButtonSaveClick(QObject*) override { Record(QStringLiteral("Save")); }

private:
    void Record(const QString& name) {
        clicks << name;
        if (OnClick) {
            OnClick();
        }
    }
};

// Shown and active, as after start-up.
struct ShownForm {
    RecordingFormMain form;

    // Shown the way the program shows it at start.
    ShownForm() {
        redcode::window::ShowMainWindow(form, redcode::window::InitialShow::Normal);
        if (!QTest::qWaitForWindowActive(&form)) {
            qFatal("the main window did not become active");
        }
    }

    QWidget* Focused() const { return QApplication::focusWidget(); }
};
