// UnitMain: the main window, TFormMain, with its controls, their settings and its handlers.
#pragma once

#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "editor/view/tsynedit.h"

#include <QFont>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;
class TButton;
class TPanel;
class TSplitter;
class TStatusBar;
class TOpenTextFileDialog;
class TSaveTextFileDialog;

namespace redcode::window {

// The font of the window and of the controls that take it from the window.
QFont WindowFont();

} // namespace redcode::window

// The tool panel with Load, Compile and Save along the top; the main pane with the status
// bar under it in Panel2; the output pane on the right and the error pane at the bottom, each
// behind a splitter. The window owns every control and the compiler driver.
class TFormMain : public QWidget {
    Q_OBJECT
public:
    // Creates the controls in their order, lays them out at the initial client size, then
    // runs FormCreate. Not shown yet.
    explicit TFormMain(QWidget* parent = nullptr);
    // Runs FormDestroy while the controls still exist.
    ~TFormMain() override;

    // The controls, in the order of declaration; all are children of the window.
    TSplitter* Splitter1 = nullptr;
    TPanel* Panel1 = nullptr;
    TButton* ButtonCompile = nullptr;
    TSplitter* Splitter2 = nullptr;
    TButton* ButtonLoad = nullptr;
    std::unique_ptr<TOpenTextFileDialog> OpenTextFileDialog1;
    TSynEdit* SynEditMessage = nullptr;
    TSynEdit* SynEditAssembly = nullptr;
    TPanel* Panel2 = nullptr;
    TSynEdit* SynEditMain = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TButton* ButtonSave = nullptr;
    std::unique_ptr<TSaveTextFileDialog> SaveTextFileDialog1;
    std::unique_ptr<TRedcodeCompiler> RedcodeCompiler;

    // The handlers, in the order of declaration. The three commands are virtual so that a
    // test can stand in for a command and watch how the buttons reach it.
    virtual void ButtonLoadClick(QObject* Sender);
    virtual void ButtonCompileClick(QObject* Sender);
    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void SynEditMainMouseCursor(TSynEdit* Sender, TSynEdit::Position Position,
                                Qt::CursorShape& Cursor);
    void SynEditMainKeyDown(TSynEdit* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void SynEditMainKeyUp(TSynEdit* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void SynEditMainMouseDown(TSynEdit* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                              QPoint Point);
    void SynEditMainMouseUp(TSynEdit* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                            QPoint Point);
    void SynEditMainMouseMove(TSynEdit* Sender, Qt::KeyboardModifiers Shift, QPoint Point);
    void SynEditMainKeyPress(TSynEdit* Sender, QChar& Key);
    void SynEditMainPaint(TSynEdit* Sender, QPainter& Canvas);
    virtual void ButtonSaveClick(QObject* Sender);

    // Refreshes the caret readout in the status bar.
    void UpdateStatusBar();

    void setVisible(bool visible) override;

private:
    void CreateControls();
    void BindHandlers();
    // Runs a handler or an editing command so that an error it raises ends there and shows in
    // the standard error box, never unwinding through Qt.
    void Guarded(const std::function<void()>& handler);
    // One of the handlers as a control's event: the event's arguments go to it through Guarded.
    template <typename... Args> auto GuardedEvent(void (TFormMain::*handler)(Args...));
    void PlaceOnDesktop();

    bool placed_ = false;
};
