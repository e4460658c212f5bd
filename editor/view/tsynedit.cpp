// TSynEdit: construction and settings, the text, commands, typing and the clipboard.
#include "editor/view/tsynedit.h"

#include "clipboard_access.h"
#include "controls/accessible_factory.h"
#include "editor/view/ansi_code_page.h"
#include "tsynedit_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>

#include <stdexcept>

using redcode::editor::view::BoundCommand;
using redcode::editor::view::ClipboardOpensFor;
using redcode::editor::view::EditorCommand;
using redcode::editor::view::TSynEditAccessible;

using redcode::controls::InstallAccessibleFactory;

// Sets up the editor pane and carries out changes to its text, caret and selection. Edits are
// passed to applyChange, which takes a snapshot of the view, runs the edit on the core, and
// compares a second snapshot with the first to decide what to repaint and what to tell
// accessibility clients. Key commands arrive through runCommand and typed characters through
// typeCharacter. Clipboard access goes through this replaceable provider; a null result becomes an
// exception, which applyChange hands to the guard or lets through to the caller.
std::function<QClipboard*(const QWidget& pane)> TSynEdit::clipboardProvider =
    [](const QWidget& pane) {
        return ClipboardOpensFor(pane) ? QGuiApplication::clipboard() : nullptr;
    };

namespace {

// Columns are whole pixels: a fixed-pitch font whose advance is fractional at this size gets
// the difference as letter spacing, so that a run of text lands on the column grid.
QFont fixedPitchFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    font.setKerning(false);
    qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    // An advance of 7.8 rounds to 8 and gets 0.2 of spacing; one of 7.2 rounds to 7 and gets -0.2.
    if (advance != qRound(advance)) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, qRound(advance) - advance);
    }
    return font;
}

} // namespace

const QFont& TSynEdit::textFont() {
    // Built on the first call, not at program start, because fonts and their metrics need a
    // running QGuiApplication.
    static const QFont font = fixedPitchFont(13);
    return font;
}

const QFont& TSynEdit::gutterFont() {
    static const QFont font = fixedPitchFont(11);
    return font;
}

TSynEdit::TSynEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallAccessibleFactory<TSynEdit, TSynEditAccessible>();
    setFont(textFont());
    QFontMetrics metrics(textFont());
    charWidth_ = metrics.horizontalAdvance(QLatin1Char('0'));
    lineHeight_ = metrics.height();
    ascent_ = metrics.ascent();
    gutterCharWidth_ = QFontMetrics(gutterFont()).horizontalAdvance(QLatin1Char('0'));

    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Without tracking, Qt sends mouse moves only while a button is down.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every paint fills what it repaints; Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    scrollHint_ = new QLabel(this);
    scrollHint_->setAutoFillBackground(true);
    scrollHint_->setBackgroundRole(QPalette::ToolTipBase);
    scrollHint_->setForegroundRole(QPalette::ToolTipText);
    scrollHint_->setFrameShape(QFrame::Box);
    scrollHint_->setMargin(2);
    scrollHint_->setFont(QApplication::font());
    scrollHint_->hide();
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this,
            [this] { showScrollHint(true); });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { showScrollHint(false); });

    // The flash time covers a whole on and off cycle, so the timer takes half: 1000 gives a tick
    // each 500 ms. Zero or a negative value also gives 500.
    int flash = QApplication::cursorFlashTime();
    caretBlink_.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&caretBlink_, &QTimer::timeout, this, &TSynEdit::blinkCaret);
    keyUpDelay_.setSingleShot(true);
    keyUpDelay_.setInterval(15);
    connect(&keyUpDelay_, &QTimer::timeout, this, &TSynEdit::flushPendingKeyUp);
    autoScroll_.setInterval(50);
    connect(&autoScroll_, &QTimer::timeout, this, &TSynEdit::autoScrollStep);

    updateGutterWidth();
    updateScrollBars();
}

// --- The text ---

void TSynEdit::setText(std::string_view text) {
    // ErrorsGo::ToCaller lets a failure of the core reach whoever set the text, in place of going
    // to the guard.
    applyChange([&] { core_.replaceText(text); }, Scroll::None, Reach::AnyLine, ErrorsGo::ToCaller);
}

void TSynEdit::loadBytes(std::string_view bytes) {
    applyChange([&] { core_.loadBytes(bytes); }, Scroll::None, Reach::AnyLine, ErrorsGo::ToCaller);
}

// There is no earlier snapshot to compare with here, so gutter, scroll bars and text are all
// refreshed, and announceCaret gets a blank state as the one before.
void TSynEdit::coreChanged() {
    updateGutterWidth();
    updateScrollBars();
    repaintText();
    announceCaret({});
}

// Equal positions leave a bare caret with nothing selected; the accessible interface moves the
// caret this way.
void TSynEdit::select(Position anchor, Position caret) {
    applyChange([&] { core_.setSelection(anchor, caret); });
}

// Both core calls sit in one change, so the view is compared and announced once, not also for the
// selection in between. Equal positions make this an insertion, and empty bytes a deletion.
void TSynEdit::replaceRange(Position from, Position to, std::string_view bytes) {
    applyChange([&] {
        core_.setSelection(from, to);
        core_.replaceSelection(bytes);
    });
}

// --- Changes ---

void TSynEdit::applyChange(const std::function<void()>& edit, Scroll scroll, Reach reach,
                           ErrorsGo errors) {
    // Must be taken before the edit runs, as all later decisions rest on the difference from it.
    ViewState before = viewState();
    auto change = [&] {
        edit();
        // Scrolling belongs to the guarded step: an edit that throws skips it, and a scroll that
        // happens is seen by the second snapshot.
        if (scroll == Scroll::ToCaret) {
            scrollCaretIntoView();
        }
    };
    // When the guard absorbs a failure, the lines below still run, so whatever the edit did change
    // is shown. On the caller's path an exception leaves at once and skips them.
    if (errors == ErrorsGo::ToGuard) {
        guarded(change);
    } else {
        change();
    }
    showChanges(before, reach);
    announceCaret(before);
}

TSynEdit::ViewState TSynEdit::viewState() const {
    ViewState state{core_.textRevision(), core_.anchor(),     core_.caret(),     core_.topLine(),
                    core_.leftColumn(),   core_.insertMode(), core_.lineCount(), {}};
    for (int index = 0; index < redcode::editor::EditorCore::BookmarkCount; ++index) {
        std::optional<Position> mark = core_.bookmark(index);
        // Lines count from 1, so 0 can mean that no bookmark is set.
        state.bookmarkLines[static_cast<std::size_t>(index)] = mark ? mark->line : 0;
    }
    return state;
}

void TSynEdit::showChanges(const ViewState& before, Reach reach) {
    ViewState now = viewState();
    // CaretLine is a hint that is checked before use. Typing within a line repaints that row
    // alone, but a Backspace that joins two lines alters the line count, and typing over a
    // selection fails noSelection; both then take the full comparison below. The short path leaves
    // gutter and scroll bars as they are.
    if (reach == Reach::CaretLine) {
        bool sameRows = now.lineCount == before.lineCount && now.topLine == before.topLine &&
                        now.leftColumn == before.leftColumn &&
                        now.caret.line == before.caret.line &&
                        now.bookmarkLines == before.bookmarkLines;
        bool noSelection = before.anchor == before.caret && now.anchor == now.caret;
        if (sameRows && noSelection && now.textRevision != before.textRevision) {
            restartCaretBlink();
            repaintRow(now.caret.line);
            repaintCaret();
            return;
        }
    }
    bool textChanged = now.textRevision != before.textRevision;
    if (textChanged) {
        updateGutterWidth();
    }
    bool hadSelection = before.anchor != before.caret;
    bool hasSelection = now.anchor != now.caret;
    // A caret moving with nothing selected before or after is not a selection change, so it needs
    // no repaint of the text. Dropping a selection is one, since its highlight has to go.
    bool selectionChanged = (hadSelection || hasSelection) &&
                            (before.anchor != now.anchor || before.caret != now.caret);
    bool viewChanged = now.topLine != before.topLine || now.leftColumn != before.leftColumn;
    if (textChanged || viewChanged) {
        updateScrollBars();
    }
    // The insert mode counts as a caret change, so switching it repaints the caret even where the
    // position is the same.
    bool caretChanged = now.caret != before.caret || now.insertMode != before.insertMode;
    if (caretChanged) {
        restartCaretBlink(); // a moved caret shows at once
    }
    bool bookmarksChanged = now.bookmarkLines != before.bookmarkLines;
    if (textChanged || selectionChanged || viewChanged || bookmarksChanged) {
        repaintText();
    } else if (caretChanged) {
        repaintCaret();
    }
}

void TSynEdit::announceCaret(const ViewState& before) {
    // Leaves before taking a snapshot or computing offsets when no accessibility client is
    // listening.
    if (!QAccessible::isActive()) {
        return;
    }
    const ViewState now = viewState();
    const bool textChanged = now.textRevision != before.textRevision;
    // The text revision is tested too, because a forward delete can leave line and column
    // unchanged.
    if (textChanged || now.caret != before.caret) {
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(this);
        QAccessibleTextInterface* text = pane ? pane->textInterface() : nullptr;
        if (!text) {
            return;
        }
        QAccessibleTextCursorEvent moved(this, text->cursorPosition());
        QAccessible::updateAccessibility(&moved);
        const bool hadSelection = before.anchor != before.caret;
        const bool hasSelection = now.anchor != now.caret;
        // A selection that has just gone is reported as well: the interface then answers 0 and 0,
        // an empty range.
        if (hadSelection || hasSelection) {
            int start = 0;
            int end = 0;
            text->selection(0, &start, &end);
            QAccessibleTextSelectionEvent selected(this, start, end);
            // The event assumes the caret is at the end of the range. Selecting backwards from 8
            // to 3 gives the range 3 to 8 with the caret at 3, so the position is set explicitly.
            selected.setCursorPosition(text->cursorPosition());
            QAccessible::updateAccessibility(&selected);
        }
    }
}

// A commandGuard, when set, takes over error handling entirely. Otherwise exceptions are logged
// and stop here, since Qt does not support exceptions thrown out of its event handlers.
void TSynEdit::guarded(const std::function<void()>& command) {
    if (commandGuard) {
        commandGuard(command);
        return;
    }
    try {
        command();
    } catch (const std::exception& error) {
        qWarning() << "editor command failed:" << error.what();
    } catch (...) {
        qWarning() << "editor command failed";
    }
}

// --- Commands ---

void TSynEdit::runCommand(BoundCommand command) {
    // Copy, Insert and a swallowed key leave the caret where it may be out of view.
    bool keepsView = command.command == EditorCommand::Copy ||
                     command.command == EditorCommand::ToggleInsertMode ||
                     command.command == EditorCommand::SwallowKey;
    // These two usually touch just the caret's line; showChanges falls back to the full comparison
    // when they join lines or remove a selection.
    bool atCaret = command.command == EditorCommand::Backspace ||
                   command.command == EditorCommand::DeleteForward;
    applyChange([&] { execute(command); }, keepsView ? Scroll::None : Scroll::ToCaret,
                atCaret ? Reach::CaretLine : Reach::AnyLine);
}

// Runs as the edit inside applyChange, so it neither repaints nor scrolls to the caret itself, and
// may throw when the clipboard cannot be used.
void TSynEdit::execute(BoundCommand command) {
    bool extend = command.extend;
    switch (command.command) {
    case EditorCommand::Left:
        core_.moveLeft(extend);
        break;
    case EditorCommand::Right:
        core_.moveRight(extend);
        break;
    case EditorCommand::Up:
        core_.moveUp(extend);
        break;
    case EditorCommand::Down:
        core_.moveDown(extend);
        break;
    case EditorCommand::WordLeft:
        core_.moveWordLeft(extend);
        break;
    case EditorCommand::WordRight:
        core_.moveWordRight(extend);
        break;
    case EditorCommand::LineStart:
        core_.moveHome(extend);
        break;
    case EditorCommand::LineEnd:
        core_.moveEnd(extend);
        break;
    case EditorCommand::PageUp:
        // A page is as many lines as are visible now, so its size follows the height of the pane.
        core_.pageUp(visibleLines(), extend);
        break;
    case EditorCommand::PageDown:
        core_.pageDown(visibleLines(), extend);
        break;
    case EditorCommand::TextStart:
        core_.moveToTextStart(extend);
        break;
    case EditorCommand::TextEnd:
        core_.moveToTextEnd(extend);
        break;
    case EditorCommand::SelectAll:
        core_.selectAll();
        break;
    case EditorCommand::Copy:
        copyToClipboard();
        break;
    case EditorCommand::Cut:
        cutToClipboard();
        break;
    case EditorCommand::Paste:
        pasteFromClipboard();
        break;
    case EditorCommand::Undo:
        core_.undo();
        break;
    case EditorCommand::Redo:
        core_.redo();
        break;
    case EditorCommand::ToggleInsertMode:
        core_.toggleInsertMode();
        break;
    case EditorCommand::NewLine:
        core_.newLine();
        break;
    case EditorCommand::Tab:
        core_.tab();
        break;
    case EditorCommand::ShiftTab:
        core_.shiftTab();
        break;
    case EditorCommand::Backspace:
        core_.backspace();
        break;
    case EditorCommand::DeleteForward:
        core_.deleteForward();
        break;
    case EditorCommand::SetBookmark:
        // Runs as a toggle, with the digit found by the key table as the bookmark index.
        core_.toggleBookmark(command.bookmark);
        break;
    case EditorCommand::GoToBookmark:
        core_.goToBookmark(command.bookmark);
        break;
    // Does nothing on purpose: the key has a binding, so it counts as a command, yet changes no
    // text or caret.
    case EditorCommand::SwallowKey:
        break;
    }
}

void TSynEdit::typeCharacter(QChar character) {
    std::optional<unsigned char> byte = redcode::editor::view::unicodeToAnsi(character);
    // Control characters are not typed; a character the code page lacks is refused.
    if (!byte || redcode::editor::view::isControlByte(*byte)) {
        return;
    }
    // With a selection the typed character may affect several lines; the CaretLine hint is then
    // turned down by showChanges.
    applyChange([&] { core_.typeChar(static_cast<char>(*byte)); }, Scroll::ToCaret,
                Reach::CaretLine);
}

// --- Clipboard ---

namespace {

[[noreturn]] void cannotOpenClipboard() {
    throw std::runtime_error("Cannot open clipboard");
}

// A missing provider and a provider that returns null end in the same exception, so callers always
// get a usable reference.
QClipboard& openClipboard(const QWidget& pane) {
    QClipboard* clipboard =
        TSynEdit::clipboardProvider ? TSynEdit::clipboardProvider(pane) : nullptr;
    if (clipboard == nullptr) {
        cannotOpenClipboard();
    }
    return *clipboard;
}

} // namespace

void TSynEdit::copyToClipboard() {
    // With nothing selected the clipboard is not even opened, and keeps what it holds.
    if (!core_.hasSelection()) {
        return;
    }
    QClipboard& clipboard = openClipboard(*this);
    // The core hands over the selection in two pieces, which are converted together into one
    // string.
    const auto [first, second] = core_.selectedPieces();
    const QString text = redcode::editor::view::ansiToUnicode(first, second);
    clipboard.setText(text);
    // Another program can take the clipboard between the question and the copy; Qt then drops
    // the text with no more than a warning, and reads back what the clipboard holds instead.
    if (clipboard.text() != text) {
        cannotOpenClipboard();
    }
}

void TSynEdit::cutToClipboard() {
    // Tested here as well because copyToClipboard returns quietly without a selection, and the
    // deletion would still follow.
    if (!core_.hasSelection()) {
        return;
    }
    copyToClipboard(); // raises before anything is removed when the text did not get there
    core_.deleteSelection();
}

void TSynEdit::pasteFromClipboard() {
    QString text = openClipboard(*this).text();
    // Empty text, as when the clipboard holds only a picture, must stop here: replacing the
    // selection with nothing would delete it.
    if (!text.isEmpty()) {
        core_.replaceSelection(redcode::editor::view::unicodeToAnsi(text));
    }
}
