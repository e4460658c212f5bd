// Tests of how the caret readout is wired: every one of the main pane's eight notifications
// refreshes the status bar, and the same input in the two result panes leaves it alone.
#include "form_fixture.h"

#include "controls/status_bar.h"
#include "qt_test_support/pane_fixture.h"

namespace {

// Leaves the main pane only the window's hook for one event, so that the status bar can change
// through no other: a typed key reaches the key down hook before the key press one, and the
// pointer's shape is asked on the same movement that reaches the mouse move hook.
void KeepOnlyTheHookFor(TSynEdit& pane, const QString& event) {
    if (event != "key down") {
        pane.OnKeyDown = nullptr;
    }
    if (event != "key press") {
        pane.OnKeyPress = nullptr;
    }
    if (event != "key up") {
        pane.OnKeyUp = nullptr;
    }
    if (event != "mouse down") {
        pane.OnMouseDown = nullptr;
    }
    if (event != "mouse move") {
        pane.OnMouseMove = nullptr;
    }
    if (event != "mouse up") {
        pane.OnMouseUp = nullptr;
    }
    if (event != "pointer shape") {
        pane.OnMouseCursor = nullptr;
    }
    if (event != "paint") {
        pane.OnPaint = nullptr;
    }
}

// One input, as Qt delivers it, that reaches the event's notification while the caret stands
// where it was put: the pointer stays over the text and uses the right button, which does
// nothing else.
void Send(TSynEdit& pane, const QString& event) {
    using namespace redcode::test_support;
    const QPoint overTheText(300, 40);
    if (event == "key down") {
        SendKey(&pane, QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    } else if (event == "key press") {
        SendKey(&pane, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    } else if (event == "key up") {
        SendKey(&pane, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    } else if (event == "mouse down") {
        SendMouse(pane, QEvent::MouseButtonPress, overTheText, Qt::RightButton, Qt::RightButton);
    } else if (event == "mouse move" || event == "pointer shape") {
        SendMouse(pane, QEvent::MouseMove, overTheText, Qt::NoButton, Qt::NoButton);
    } else if (event == "mouse up") {
        SendMouse(pane, QEvent::MouseButtonRelease, overTheText, Qt::RightButton, Qt::NoButton);
    } else if (event == "paint") {
        pane.viewport()->repaint();
    } else {
        qFatal("no such event: %s", qPrintable(event));
    }
}

QStringList Readout(TFormMain& form) {
    return {form.StatusBar1->PanelText(0), form.StatusBar1->PanelText(1),
            form.StatusBar1->PanelText(2)};
}

} // namespace

class ReadoutTest : public QObject {
    Q_OBJECT
private slots:
    void OnlyTheMainPanesEventsRefreshTheReadout_data();
    void OnlyTheMainPanesEventsRefreshTheReadout();
    void SelectAllShowsTheCaretAtTheEndOfALongLine_data();
    void SelectAllShowsTheCaretAtTheEndOfALongLine();
};

void ReadoutTest::OnlyTheMainPanesEventsRefreshTheReadout_data() {
    QTest::addColumn<QString>("event");
    for (const char* event : {"key down", "key press", "key up", "mouse down", "mouse move",
                              "mouse up", "pointer shape", "paint"}) {
        QTest::newRow(event) << QString(event);
    }
}

// The caret is moved without an event of its own, so the readout still shows where it was
// until one of the main pane's notifications refreshes it.
void ReadoutTest::OnlyTheMainPanesEventsRefreshTheReadout() {
    QFETCH(QString, event);
    ShownForm f;
    TFormMain& form = f.form;
    const QStringList before{"Y: 1", "X: 1", "Offset: 1"};
    QTRY_COMPARE(Readout(form), before);
    form.SynEditMain->setText("abc\r\nde");
    form.SynEditAssembly->setText("listing");
    form.SynEditMessage->setText("errors");
    QTest::qWait(50); // the repaints of the new texts
    form.SynEditMain->core().setCaret({2, 3});

    for (TSynEdit* result : {form.SynEditAssembly, form.SynEditMessage}) {
        result->setFocus();
        Send(*result, event);
        QTest::qWait(50);
        QCOMPARE(Readout(form), before);
    }

    KeepOnlyTheHookFor(*form.SynEditMain, event);
    form.SynEditMain->setFocus();
    Send(*form.SynEditMain, event);
    QCOMPARE(Readout(form), QStringList({"Y: 2", "X: 3", "Offset: 8"}));
}

void ReadoutTest::SelectAllShowsTheCaretAtTheEndOfALongLine_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("caretCh");
    QTest::newRow("1020 characters") << 1020 << 1021;
    QTest::newRow("1030 characters") << 1030 << 1025;
}

// Ctrl+A on a line longer than the caret's limit: the readout, the caret's cell and the next
// Shift+Left all start from the limit, where End puts the caret too.
void ReadoutTest::SelectAllShowsTheCaretAtTheEndOfALongLine() {
    using redcode::test_support::PressKey;
    QFETCH(int, length);
    QFETCH(int, caretCh);
    ShownForm f;
    TSynEdit& pane = *f.form.SynEditMain;
    const QWidget& widget = pane; // asked as the platform's input method asks
    const std::string line(static_cast<std::size_t>(length), 'w');
    pane.setText(line);
    pane.setFocus();
    PressKey(pane, Qt::Key_End);
    const QVariant caretCellAtTheEnd = widget.inputMethodQuery(Qt::ImCursorRectangle);
    PressKey(pane, Qt::Key_Home);

    PressKey(pane, Qt::Key_A, Qt::ControlModifier);
    const QString x = "X: " + QString::number(caretCh);
    QCOMPARE(Readout(f.form), QStringList({"Y: 1", x, "Offset: " + QString::number(caretCh)}));
    QCOMPARE(widget.inputMethodQuery(Qt::ImCursorRectangle), caretCellAtTheEnd);
    QCOMPARE(pane.core().selectedText(), line);

    PressKey(pane, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(Readout(f.form)[1], "X: " + QString::number(caretCh - 1));
    QCOMPARE(pane.core().selectedText(), line.substr(0, static_cast<std::size_t>(caretCh - 2)));
}

QTEST_MAIN(ReadoutTest)
#include "readout_test.moc"
