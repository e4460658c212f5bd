// TSynEdit: the editor pane on screen. Paints an EditorCore and turns keys and the mouse into
// its commands; it keeps no editing rules of its own.
#pragma once

#include "editor/core/editor_core.h"
#include "editor/view/key_bindings.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QRegion>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QClipboard;
class QColor;
class QLabel;
class QMimeData;
class QPainter;

// Events carry the names the form sets (OnKeyDown); every other member is camelCase, as in the
// core and in Qt.
class TSynEdit : public QAbstractScrollArea {
    Q_OBJECT

public:
    using Position = redcode::editor::Position;

    explicit TSynEdit(QWidget* parent = nullptr);

    // The settings the window makes are built in: TabWidth and MaxScrollWidth are the core's
    // (editor/core/position.h); the font, the gutter and the options are the painting's and the
    // input's own.

    // --- The eight notifications, fired where the readout expects them ---
    // Before the key's command runs; again on every auto-repeat.
    std::function<void(TSynEdit* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    // Before a typed character goes in; never for a key carried out as a command.
    std::function<void(TSynEdit* sender, QChar& key)> OnKeyPress;
    // After the key's command, at the real release only (not at an auto-repeat's).
    std::function<void(TSynEdit* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyUp;
    // Before the caret goes to the pointer; after the word is selected on a double click.
    std::function<void(TSynEdit* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                       QPoint point)>
        OnMouseDown;
    // Before the caret and the selection follow the pointer.
    std::function<void(TSynEdit* sender, Qt::KeyboardModifiers shift, QPoint point)> OnMouseMove;
    // Before the pane's own release handling.
    std::function<void(TSynEdit* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                       QPoint point)>
        OnMouseUp;
    // When the pointer's shape over the text area is decided.
    std::function<void(TSynEdit* sender, Position position, Qt::CursorShape& cursor)> OnMouseCursor;
    // At the end of every repaint of the text (not of the caret alone).
    std::function<void(TSynEdit* sender, QPainter& canvas)> OnPaint;

    // Runs a command started by input; the window puts its error guard here. Without one, an
    // error is caught and logged so that it never unwinds through Qt.
    std::function<void(const std::function<void()>& command)> commandGuard;

    // The clipboard as `pane` may use it now; null means it cannot be opened. By default Qt's
    // clipboard, once the system says the pane can open it.
    static std::function<QClipboard*(const QWidget& pane)> clipboardProvider;

    // --- The text ---
    redcode::editor::EditorCore& core() { return core_; }
    const redcode::editor::EditorCore& core() const { return core_; }
    // The lines joined by CR LF.
    std::string text() const { return core_.wholeText(); }
    // Replaces the whole text (a result text); not undoable.
    void setText(std::string_view text);
    // Replaces the whole text with a file's bytes, taking its line break style.
    void loadBytes(std::string_view bytes);
    // After the window changed the core directly: gutter, scroll bars and a repaint.
    void coreChanged();
    // Selects from anchor to caret (the same position: no selection) and shows it.
    void select(Position anchor, Position caret);
    // Replaces the text between two positions as a paste would, as one undo step.
    void replaceRange(Position from, Position to, std::string_view bytes);

    // --- Commands that input runs; public so that the window and tests can run them too ---
    void runCommand(redcode::editor::view::BoundCommand command);
    void typeCharacter(QChar character); // refused when the code page lacks it
    // Drops source's selection at target as a drop with these keys held would: within a pane a
    // move (Ctrl: copy), from another pane a copy (Shift: move). False when nothing happened.
    bool performDrop(TSynEdit& source, Position target, Qt::KeyboardModifiers modifiers);
    // The drag data of a block dragged out of this pane: its selected text, and this pane.
    QMimeData* blockDragData();

    // --- Geometry ---
    int gutterWidth() const { return gutterWidth_; }
    int lineHeight() const { return lineHeight_; }
    int charWidth() const { return charWidth_; }
    int visibleLines() const;   // whole rows in view: the page height
    int visibleColumns() const; // whole columns in view
    // The caret position a click at this viewport point gives.
    Position positionAt(QPoint point) const;
    // Where a character position starts in the viewport (its top left).
    QPoint pointOf(Position position) const;
    // The "Top Line: %d" hint shown while the vertical thumb is dragged, empty when hidden.
    QString scrollHintText() const;

    static const QFont& textFont();
    static const QFont& gutterFont();

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // --- Changes: every change that keys, the mouse, drops, the clipboard and the window's
    // setText and loadBytes make to the core reaches the screen through applyChange ---
    // Whether the view follows the caret after the change.
    enum class Scroll { ToCaret, None };
    // The lines a change can touch: a command that can only change the caret's line (typing,
    // Backspace and Delete without a selection) repaints that row alone when the lines stay put.
    enum class Reach { AnyLine, CaretLine };
    // An edit from input goes through commandGuard; one the window asked for (setText,
    // loadBytes) fails to its caller, as the window's command it belongs to.
    enum class ErrorsGo { ToGuard, ToCaller };
    // Runs `edit` on the core, scrolls as asked, and repaints what the change needs.
    void applyChange(const std::function<void()>& edit, Scroll scroll = Scroll::ToCaret,
                     Reach reach = Reach::AnyLine, ErrorsGo errors = ErrorsGo::ToGuard);

    // What a repaint depends on, taken before a change to see what it changed.
    struct ViewState {
        std::uint64_t textRevision;
        Position anchor;
        Position caret;
        int topLine;
        int leftColumn;
        bool insertMode;
        int lineCount;
        // The row of each bookmark's glyph in the gutter; 0 for a bookmark not set.
        std::array<int, redcode::editor::EditorCore::BookmarkCount> bookmarkLines;
    };
    ViewState viewState() const;
    // Repaints what the change since `before` needs: everything when the text, the selection,
    // the bookmarks or the view changed, only the caret when it merely moved.
    void showChanges(const ViewState& before, Reach reach);
    // Tells a screen reader, when one listens, where the caret and the selection are now.
    void announceCaret(const ViewState& before);
    void guarded(const std::function<void()>& command);
    void fireKeyUp(int key, Qt::KeyboardModifiers shift);
    void flushPendingKeyUp();
    void execute(redcode::editor::view::BoundCommand command);
    // Throw std::runtime_error("Cannot open clipboard") when the clipboard cannot be opened;
    // Copy and Cut also when their text did not reach it, and then Cut removes nothing.
    void copyToClipboard();
    void cutToClipboard();
    void pasteFromClipboard();

    // Painting (tsynedit_paint.cpp).
    void paintGutter(QPainter& painter, const QRect& rows) const;
    void paintLine(QPainter& painter, int line, int y) const;
    // Its steps: the cells of the visible columns, the selected columns, the runs of text.
    struct LineCells;
    // Columns [from, to) of a line; empty when from == to.
    struct ColumnSpan {
        int from = 0;
        int to = 0;
    };
    LineCells cellsOf(int line, int left, int right) const;
    ColumnSpan selectedColumns(int line, int lineEnd, int left, int right) const;
    void paintCells(QPainter& painter, const LineCells& cells, ColumnSpan selected, int y) const;
    void paintRun(QPainter& painter, const LineCells& cells, int begin, int end, int baseline,
                  const QColor& color) const;
    // Where a screen column starts in the viewport.
    int xOfColumn(int column) const {
        return textLeft() + (column - core_.leftColumn()) * charWidth_;
    }
    const std::array<bool, 256>& fitsOneColumn() const;
    void paintCaret(QPainter& painter);
    QRect caretRect(Position position) const;
    int textLeft() const { return gutterWidth_ + 2; }
    void repaintText();
    void repaintRow(int line);
    void repaintCaret();
    void blinkCaret();
    void restartCaretBlink();

    // Scrolling.
    void updateGutterWidth();
    void updateScrollBars();
    int maxTopLine() const;
    void scrollCaretIntoView();
    void showScrollHint(bool shown);

    // Mouse helpers (tsynedit_mouse.cpp).
    bool overTextArea(QPoint point) const;
    bool insideSelection(Position position) const;
    void askMouseCursor(QPoint point);
    void extendSelectionTo(QPoint point);
    void autoScrollStep();
    void startBlockDrag();
    Qt::DropAction dropActionFor(const TSynEdit& source, Qt::KeyboardModifiers modifiers) const;
    static TSynEdit* dragSourceOf(const QMimeData* data);

    redcode::editor::EditorCore core_;
    int charWidth_ = 8;
    int lineHeight_ = 15;
    int ascent_ = 12;
    int gutterCharWidth_ = 7;
    int gutterWidth_ = 26;

    // A caret-only repaint must not count as a repaint of the text: OnPaint fires only when the
    // painted region reaches beyond the caret cells asked for since the last paint.
    bool textRepaintPending_ = false;
    QRegion caretRegion_;
    QRect shownCaretRect_;
    bool caretBlinkOn_ = true;
    QTimer caretBlink_;

    // X11 reports an auto-repeat as a release and a press with one timestamp, and Qt does not
    // always flag the pair; a real release waits a moment for a press that would undo it.
    struct PendingKeyUp {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp;
    };
    std::optional<PendingKeyUp> pendingKeyUp_;
    QTimer keyUpDelay_;

    bool syncingScrollBars_ = false;
    QLabel* scrollHint_ = nullptr;
    int wheelRemainder_ = 0;

    // Mouse state.
    bool leftHeld_ = false;    // the left button went down in this pane and is still down
    bool selecting_ = false;   // moving the pointer extends the selection
    bool pendingDrag_ = false; // pressed inside the selection: a drag or a click to come
    bool blockDragging_ = false;
    QPoint pressPoint_;
    QPoint lastMousePoint_;
    QTimer autoScroll_;
    std::optional<Position> dropCaret_; // where a block dragged over this pane would land
};
