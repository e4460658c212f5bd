// Tests of the focus in the main window: the tab order, the arrows among the buttons, Enter
// and Space on the focused button, and where a click moves the focus.
#include "form_fixture.h"

#include "controls/panel.h"
#include "controls/splitter.h"
#include "controls/status_bar.h"
#include "controls/tbutton.h"

#include <map>

namespace {

// The names are the keys that the data rows use. Looking one up with at() throws std::out_of_range
// for a name that is not here, so a misspelt row cannot quietly test nothing. The map is rebuilt
// from the given form on each call, so no pointer outlives its form.
std::map<QString, QWidget*> Focusable(TFormMain& f) {
    return {{"ButtonCompile", f.ButtonCompile},     {"ButtonLoad", f.ButtonLoad},
            {"ButtonSave", f.ButtonSave},           {"SynEditMessage", f.SynEditMessage},
            {"SynEditAssembly", f.SynEditAssembly}, {"SynEditMain", f.SynEditMain}};
}

// Searches the six controls by address. The result is meant for QCOMPARE, which prints it on
// failure.
QString NameOf(TFormMain& f, const QWidget* widget) {
    for (const auto& [name, control] : Focusable(f)) {
        if (control == widget) {
            return name;
        }
    }
    // Focus on any other widget gives its class name and no focus gives "nothing", so a failed
    // comparison still tells where the focus went.
    return widget ? widget->metaObject()->className() : QStringLiteral("nothing");
}

} // namespace

class FocusTest : public QObject {
    Q_OBJECT
private slots:
    void ButtonCompileHasTheFocusAfterStart();
    void TabOrderRunsOverTheButtonsThenThePanes();
    // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row,
    // so the two names must stay paired.
    void KeysMoveTheFocus_data();
    void KeysMoveTheFocus();
    void EnterAndSpacePressTheFocusedButton_data();
    void EnterAndSpacePressTheFocusedButton();
    void OnlyTheFocusedButtonActsAsDefault();
    void CaptionsCarryNoAccelerator();
    void AClickFocusesAPaneAndNothingElse_data();
    void AClickFocusesAPaneAndNothingElse();
};

void FocusTest::ButtonCompileHasTheFocusAfterStart() {
    ShownForm f;
    QCOMPARE(NameOf(f.form, f.Focused()), QStringLiteral("ButtonCompile"));
    // Return goes to whatever holds the focus, without a click or setFocus before it. Comparing
    // the whole list also proves that the command ran once.
    QTest::keyClick(f.Focused(), Qt::Key_Return);
    QCOMPARE(f.form.clicks, QStringList{"Compile"});
}

// Panels, splitters, the status bar and the panes' own parts never take the focus, so the
// window's focus chain, filtered as Tab filters it, is the whole tab order.
void FocusTest::TabOrderRunsOverTheButtonsThenThePanes() {
    ShownForm f;
    QStringList order;
    QWidget* w = f.form.ButtonCompile;
    // The focus chain is a ring, so the walk ends when it is back at its start. The test stands at
    // the bottom because start and end are the same widget.
    do {
        // TabFocus is one bit of the policy: StrongFocus contains it and passes, ClickFocus and
        // NoFocus lack it and drop out.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&f.form) && w->isEnabled()) {
            order << NameOf(f.form, w);
        }
        // Stepping on happens for skipped widgets too; inside the condition it would loop forever
        // on the first one.
        w = w->nextInFocusChain();
    } while (w != f.form.ButtonCompile);
    QCOMPARE(order, QStringList({"ButtonCompile", "ButtonLoad", "ButtonSave", "SynEditMessage",
                                 "SynEditAssembly", "SynEditMain"}));
}

void FocusTest::KeysMoveTheFocus_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    // The unary plus turns the Qt::Key into an int. The type streamed into a row must match the
    // type of its column, and the key column holds int.
    QTest::newRow("Tab from Compile") << "ButtonCompile" << +Qt::Key_Tab << none << "ButtonLoad";
    QTest::newRow("Tab from Load") << "ButtonLoad" << +Qt::Key_Tab << none << "ButtonSave";
    QTest::newRow("Tab from Save") << "ButtonSave" << +Qt::Key_Tab << none << "SynEditMessage";
    // Qt reports Shift+Tab as Key_Backtab with Shift held, so both the key and the modifier are
    // given.
    QTest::newRow("Shift+Tab from Compile wraps")
        << "ButtonCompile" << +Qt::Key_Backtab << shift << "SynEditMain";
    QTest::newRow("Shift+Tab from Save")
        << "ButtonSave" << +Qt::Key_Backtab << shift << "ButtonLoad";
    // A pane keeps Tab and Shift+Tab for itself: Tab leads from the last button into the panes,
    // but not out of them again.
    QTest::newRow("Tab stays in a pane")
        << "SynEditMessage" << +Qt::Key_Tab << none << "SynEditMessage";
    QTest::newRow("Shift+Tab stays in a pane")
        << "SynEditMain" << +Qt::Key_Backtab << shift << "SynEditMain";
    // Right and Down go to the next button, Left and Up to the previous one, in the order Compile,
    // Load, Save.
    QTest::newRow("Right from Compile")
        << "ButtonCompile" << +Qt::Key_Right << none << "ButtonLoad";
    QTest::newRow("Down from Compile") << "ButtonCompile" << +Qt::Key_Down << none << "ButtonLoad";
    QTest::newRow("Left from Compile wraps")
        << "ButtonCompile" << +Qt::Key_Left << none << "ButtonSave";
    QTest::newRow("Up from Compile wraps")
        << "ButtonCompile" << +Qt::Key_Up << none << "ButtonSave";
    // Here the arrows differ from Tab: Tab from Save goes on to SynEditMessage, while Right
    // returns to the first button.
    QTest::newRow("Right from Save wraps within the panel")
        << "ButtonSave" << +Qt::Key_Right << none << "ButtonCompile";
    QTest::newRow("Left from Load") << "ButtonLoad" << +Qt::Key_Left << none << "ButtonCompile";
    QTest::newRow("Down from Load") << "ButtonLoad" << +Qt::Key_Down << none << "ButtonSave";
}

void FocusTest::KeysMoveTheFocus() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    ShownForm f;
    Focusable(f.form).at(from)->setFocus();
    // The key goes to the widget that really has the focus, and the two ints are cast back to the
    // Qt types that keyClick takes.
    QTest::keyClick(f.Focused(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(NameOf(f.form, f.Focused()), to);
    // Moving onto a button must not press it.
    QVERIFY(f.form.clicks.isEmpty());
}

void FocusTest::EnterAndSpacePressTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("command");
    QTest::newRow("Enter on Load") << "ButtonLoad" << +Qt::Key_Return << "Load";
    // Return and the keypad's Enter are different key codes in Qt, so each needs its own row.
    QTest::newRow("keypad Enter on Save") << "ButtonSave" << +Qt::Key_Enter << "Save";
    QTest::newRow("Space on Compile") << "ButtonCompile" << +Qt::Key_Space << "Compile";
    QTest::newRow("Space on Save") << "ButtonSave" << +Qt::Key_Space << "Save";
}

void FocusTest::EnterAndSpacePressTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, command);
    ShownForm f;
    Focusable(f.form).at(button)->setFocus();
    QTest::keyClick(f.Focused(), Qt::Key(key));
    // One key press and release must give exactly one command; a button that reacted to both would
    // list it twice.
    QCOMPARE(f.form.clicks, QStringList{command});
    QCOMPARE(NameOf(f.form, f.Focused()), button);
}

void FocusTest::OnlyTheFocusedButtonActsAsDefault() {
    ShownForm f;
    const QList<TButton*> buttons{f.form.ButtonLoad, f.form.ButtonCompile, f.form.ButtonSave};
    for (TButton* focused : buttons) {
        focused->setFocus();
        for (TButton* button : buttons) {
            // Nine comparisons in all, of which one is true in each outer pass: with the focus on
            // Load the inner loop expects true, false, false.
            QCOMPARE(button->ActsAsDefault(), button == focused);
            // Qt's own default and auto-default marks stay off: no button is the default one
            // of the window, nor takes Enter while another control has the focus.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
    }
    // With the focus outside the buttons none may act as default, so Return belongs to the editor
    // and runs no command.
    f.form.SynEditMain->setFocus();
    for (TButton* button : buttons) {
        QVERIFY(!button->ActsAsDefault());
    }
    QTest::keyClick(f.form.SynEditMain, Qt::Key_Return);
    QVERIFY(f.form.clicks.isEmpty());
}

// "&" in a caption shows as itself and makes no Alt key press the button.
void FocusTest::CaptionsCarryNoAccelerator() {
    ShownForm f;
    QCOMPARE(f.form.ButtonLoad->Caption(), QStringLiteral("Load"));
    QCOMPARE(f.form.ButtonCompile->Caption(), QStringLiteral("Compile"));
    QCOMPARE(f.form.ButtonSave->Caption(), QStringLiteral("Save"));
    // These are the captions' first letters, the likeliest accelerators if one were ever added.
    for (Qt::Key key : {Qt::Key_L, Qt::Key_C, Qt::Key_S}) {
        QTest::keyClick(f.Focused(), key, Qt::AltModifier);
    }
    QVERIFY(f.form.clicks.isEmpty());

    // None of the form's captions contains "&", so a separate window with one button tries that
    // case.
    QWidget window;
    auto* button = new TButton(&window);
    button->SetCaption(QStringLiteral("R&D"));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    window.activateWindow();
    // Qt shortcuts work in the active window, so without this wait a count of zero clicks would
    // prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Qt reads a single "&" as marking the next letter and "&&" as a plain ampersand. Set
    // unchanged, "R&D" would make Alt+D press the button.
    QCOMPARE(button->text(), QStringLiteral("R&&D"));
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(clicks, 0);
}

void FocusTest::AClickFocusesAPaneAndNothingElse_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("to");
    // Takes plain literals and makes the QString values that the three columns require.
    const auto row = [](const char* name, const char* from, const char* clicked, const char* to) {
        QTest::newRow(name) << QString(from) << QString(clicked) << QString(to);
    };
    row("SynEditMain's text from a button", "ButtonCompile", "SynEditMain text", "SynEditMain");
    row("SynEditMain's gutter from another pane", "SynEditMessage", "SynEditMain gutter",
        "SynEditMain");
    row("SynEditAssembly from SynEditMain", "SynEditMain", "SynEditAssembly text",
        "SynEditAssembly");
    row("SynEditMessage from SynEditAssembly", "SynEditAssembly", "SynEditMessage text",
        "SynEditMessage");
    // From here on the clicked control is not a pane, so the focus expected afterwards is the one
    // set before.
    row("Splitter1 leaves a button", "ButtonCompile", "Splitter1", "ButtonCompile");
    row("Splitter2 leaves a pane", "SynEditMain", "Splitter2", "SynEditMain");
    row("Panel1 beside the buttons leaves a pane", "SynEditMessage", "Panel1", "SynEditMessage");
    row("Panel2's edge leaves a button", "ButtonSave", "Panel2", "ButtonSave");
    row("StatusBar1 leaves a pane", "SynEditAssembly", "StatusBar1", "SynEditAssembly");
}

// A left click on the control itself, not on a child of it; no button is hit, so no command
// runs.
void FocusTest::AClickFocusesAPaneAndNothingElse() {
    QFETCH(QString, from);
    QFETCH(QString, clicked);
    QFETCH(QString, to);
    ShownForm f;
    RecordingFormMain& form = f.form;
    // Filled after the form is shown, because the centres are computed here from the sizes the
    // controls have now. Each point is relative to the widget beside it.
    const std::map<QString, std::pair<QWidget*, QPoint>> places{
        {"SynEditMain text", {form.SynEditMain->viewport(), {200, 100}}},
        {"SynEditMain gutter", {form.SynEditMain->viewport(), {4, 4}}},
        {"SynEditAssembly text", {form.SynEditAssembly->viewport(), {100, 100}}},
        {"SynEditMessage text", {form.SynEditMessage->viewport(), {200, 40}}},
        {"Splitter1", {form.Splitter1, form.Splitter1->rect().center()}},
        {"Splitter2", {form.Splitter2, form.Splitter2->rect().center()}},
        {"Panel1", {form.Panel1, {400, 20}}},
        {"Panel2", {form.Panel2, {0, 0}}},
        {"StatusBar1", {form.StatusBar1, form.StatusBar1->rect().center()}}};
    const auto [target, point] = places.at(clicked);
    // mouseClick delivers to the given widget even if a child covers the point. This check stops
    // the test when a changed layout puts something there, where a real click would reach the
    // child instead.
    QCOMPARE(target->childAt(point), nullptr);

    Focusable(form).at(from)->setFocus();
    QTest::mouseClick(target, Qt::LeftButton, {}, point);
    QCOMPARE(NameOf(form, f.Focused()), to);
    QVERIFY(form.clicks.isEmpty());
}

QTEST_MAIN(FocusTest)
#include "focus_test.moc"
