// The editor control without its view: text, caret, selection, undo and every editing command.
#pragma once

#include "editor/core/line_breaks.h"
#include "editor/core/position.h"
#include "editor/core/text_store.h"
#include "editor/core/undo_history.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace redcode::editor {

// Lines are counted from 1 in this interface. Every command keeps the caret on an existing line
// (line 1 when there are none) and at a character position from 1 to MaxCaretChar. Either end
// of the selection may lie further, at the end of a longer line, so that no text is left out;
// when its moving end lies there, the caret stands at its limit on that line.
class EditorCore {
public:
    static constexpr int BookmarkCount = 10;

    // --- The text ---
    int lineCount() const { return static_cast<int>(store_.lineCount()); }
    std::string line(int line) const;
    int lineLength(int line) const;
    // The lines joined by CR LF, nothing after the last: what the Compile command reads.
    std::string wholeText() const { return store_.text(); }
    // Replaces all lines with `text` (a pane's result text); not undoable.
    void replaceText(std::string_view text);
    // Replaces all lines with the bytes of a source file and takes its line break style.
    void loadBytes(std::string_view bytes);
    // The bytes a save writes: the lines joined by the break of lineBreakStyle().
    std::string savedBytes() const;
    LineBreakStyle lineBreakStyle() const { return lineBreakStyle_; }

    // --- Caret and selection (the selection runs from the anchor to the caret) ---
    Position caret() const { return {caret_.line, std::min(caret_.ch, MaxCaretChar)}; }
    Position anchor() const { return anchor_; }
    bool hasSelection() const { return anchor_ != caret_; }
    Position selectionStart() const { return std::min(anchor_, caret_); }
    Position selectionEnd() const { return std::max(anchor_, caret_); }
    // Places the caret, for a click; with `extend` the selection runs to it.
    void setCaret(Position position, bool extend = false);
    void setSelection(Position anchor, Position caret);
    void selectAll();
    // Selects the word (or run of other signs, or of blanks) at the caret, for a double click.
    void selectWordAtCaret();
    // The selected characters, lines joined by CR LF; virtual space holds none.
    std::string selectedText() const;
    // The same bytes without a copy, in one or two pieces; valid until the next change.
    std::array<std::string_view, 2> selectedPieces() const;

    // --- Columns: a tab reaches to the next stop of TabWidth ---
    int screenColumn(Position position) const;
    Position positionAtColumn(int line, int column) const;

    // --- Typing mode and view ---
    bool insertMode() const { return insertMode_; }
    void setInsertMode(bool insert) { insertMode_ = insert; }
    void toggleInsertMode() { insertMode_ = !insertMode_; }
    int topLine() const { return topLine_; }
    int leftColumn() const { return leftColumn_; }
    void setTopLine(int line);
    void setLeftColumn(int column);
    // Scrolls the least distance that shows the caret in a view of the given size.
    void scrollCaretIntoView(int visibleLines, int visibleColumns);

    // --- Editing commands ---
    void typeChar(char c);
    void newLine();
    void tab();
    void shiftTab();
    void backspace();
    void deleteForward();
    void deleteSelection();
    // Replaces the selection with `bytes` (a paste); CR LF, CR and LF in them break lines.
    void replaceSelection(std::string_view bytes);
    // Drops the selection of `source` (this core or another) at `target`: moved or copied, one
    // undo step here; a move out of another core is a step of its own there. Returns false
    // when nothing happens (no selection, or a drop into the selection itself).
    bool dropSelection(EditorCore& source, Position target, bool move);

    // --- Caret movement; with `extend` the selection follows the caret ---
    void moveLeft(bool extend = false);
    void moveRight(bool extend = false);
    void moveUp(bool extend = false);
    void moveDown(bool extend = false);
    void moveHome(bool extend = false);
    void moveEnd(bool extend = false);
    void moveWordLeft(bool extend = false);
    void moveWordRight(bool extend = false);
    void pageUp(int pageHeight, bool extend = false);
    void pageDown(int pageHeight, bool extend = false);
    void moveToTextStart(bool extend = false);
    void moveToTextEnd(bool extend = false);

    // --- Bookmarks 0 to 9 ---
    void setBookmark(int index);
    // Clears the bookmark when it is on the caret's line, else sets it at the caret.
    void toggleBookmark(int index);
    std::optional<Position> bookmark(int index) const;
    bool goToBookmark(int index);

    // --- Undo and redo ---
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    std::size_t undoCount() const { return history_.undoCount(); }
    std::size_t redoCount() const { return history_.redoCount(); }
    void undo();
    void redo();

    // --- Figures for the status bar and the gutter ---
    // The caret's offset: the characters of the lines above it, each plus 2 for its break,
    // plus its character position. A caret below the last line counts as on the last line.
    std::int64_t offset() const;
    // Digits the line-number gutter makes room for: at least 2.
    int gutterDigitCount() const;

    // Grows with every change of the text (edits, undo, redo, replace, load) and with nothing
    // else, so that a view can tell a change of the text from a caret movement.
    std::uint64_t textRevision() const { return textRevision_; }

    // The heap bytes the text holds: its buffer with the gap, and the line index.
    std::size_t memoryBytes() const { return store_.memoryBytes(); }

    // --- The text by offsets: characters from 0, CR LF (two) between lines, as the readout ---
    std::size_t textSize() const { return store_.size(); }
    std::string text(std::size_t offset, std::size_t count) const {
        return store_.text(offset, count);
    }
    std::size_t offsetOf(Position position) const; // character clamped to the line's end
    Position positionOf(std::size_t offset) const;

    // One change of the text as it happens: bytes inserted or removed at an offset, or the whole
    // text replaced (`removed` the old text, `inserted` the new one, both from offset 0).
    struct TextChange {
        std::size_t offset;
        std::string_view removed;
        std::string_view inserted;
    };
    // Told of every change, so that a reader of the text (the accessibility bridge) can follow it
    // without reading it all again. Unset, a change costs nothing more.
    std::function<void(const TextChange&)> onTextChange;
    // Whether anybody reads those changes now (a screen reader comes and goes); unset, always.
    // A whole text replaced is copied for the report only while somebody does.
    std::function<bool()> textChangesWanted;

    // --- The rules every command keeps ---
    // The caret on an existing line (line 1 when there are none) and at most at its limit, the
    // anchor as well (it may also stand at the end of a longer line), and the lines joined by
    // CR LF are the whole text. Returns what broke, or nothing. A checked build (one without
    // NDEBUG: the sanitizer and fuzz builds) checks them after every command and stops there.
    std::string checkInvariants() const;

private:
    // Everything a command changes between construction and destruction goes back in one undo
    // step; the history decides whether that step continues the run before it.
    class UndoGroup {
    public:
        UndoGroup(EditorCore& core, ChangeKind kind);
        ~UndoGroup();
        UndoGroup(const UndoGroup&) = delete;
        UndoGroup& operator=(const UndoGroup&) = delete;

    private:
        EditorCore& core_;
    };

    // Primitive edits: every change of the text goes through these, inside an UndoGroup.
    void insertAt(Position at, std::string_view bytes); // bytes use CR LF breaks only
    void eraseBetween(Position from, Position to);
    void ensureFirstLine();
    void record(EditAction action);
    void apply(const EditAction& action, bool reverse);
    bool anyBookmarkSet() const;
    void shiftBookmarksForInsert(std::size_t offset, std::string_view bytes);
    void shiftBookmarksForErase(std::size_t offset, std::size_t count);

    // Building blocks of the commands.
    Position clampToText(Position position) const;
    Position clampCaret(Position position) const;
    void removeSelectedText();
    Position caretAfterRemovingSelection() const;
    void padTo(Position position); // blanks up to a caret beyond the line's end
    void putTypedChar(char c, bool overwrite);
    void typeIntoLine(char c, bool overwrite);
    bool hasBlockSelection() const;
    int lastBlockLine() const;
    void indentSelectedLines();
    void unindentLines(int first, int last);
    void smartBackspace(const std::string& text);
    std::size_t insertPasted(Position at, std::string_view bytes);
    void moveCaret(Position position, bool extend);
    void moveVertically(int lines, bool extend);
    bool reportsTextChanges() const;
    // wholeText: whether to compare the lines with the whole text, which reads all of it.
    std::string brokenRule(bool wholeText) const;
    void checkAfterCommand() const;
    bool rulesHoldAfterCommand() const;
    // oldText: the text before, where the change is to be reported.
    void resetAfterNewText(bool heldLines, const std::optional<std::string>& oldText);
    SelectionState selectionState() const { return {anchor_, caret_}; }

    TextStore store_;
    LineBreakStyle lineBreakStyle_ = LineBreakStyle::CrLf;
    Position caret_; // the selection's moving end; caret() is where it shows
    Position anchor_;
    bool insertMode_ = true;
    int topLine_ = 1;
    int leftColumn_ = 1;
    std::optional<int> wantedColumn_; // kept by a run of Up and Down over shorter lines
    std::array<std::optional<Position>, BookmarkCount> bookmarks_;
    UndoHistory history_;
    UndoStep openStep_;
    int groupDepth_ = 0;
    std::uint64_t textRevision_ = 0;
};

} // namespace redcode::editor
