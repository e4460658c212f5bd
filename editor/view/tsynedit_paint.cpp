// TSynEdit painting: the gutter with line numbers and bookmarks, the text, the selection, the
// caret.
#include "editor/view/tsynedit.h"

#include "editor/core/columns.h"
#include "editor/view/ansi_code_page.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

using redcode::editor::columnAfter;
using redcode::editor::view::isControlByte;

namespace {

// What a byte's cell shows as text: tabs and control bytes are blank (a control byte gets a box).
QChar shownCharacter(unsigned char byte) {
    return byte == '\t' || isControlByte(byte) ? QChar(u' ')
                                               : redcode::editor::view::ansiToUnicode(byte);
}

} // namespace

// --- Repaint requests ---

void TSynEdit::repaintText() {
    textRepaintPending_ = true;
    viewport()->update();
}

// One row, gutter included; it counts as a repaint of the text.
void TSynEdit::repaintRow(int line) {
    textRepaintPending_ = true;
    viewport()->update(0, (line - core_.topLine()) * lineHeight_, viewport()->width(), lineHeight_);
}

// The caret's old and new cells only; this paint does not count as a repaint of the text.
void TSynEdit::repaintCaret() {
    QRect now = caretRect(dropCaret_ ? *dropCaret_ : core_.caret());
    for (QRect cell : {shownCaretRect_, now}) {
        if (cell.isEmpty()) {
            continue;
        }
        caretRegion_ += cell;
        viewport()->update(cell);
    }
}

void TSynEdit::restartCaretBlink() {
    caretBlinkOn_ = true;
    if (hasFocus()) {
        caretBlink_.start();
    }
}

void TSynEdit::blinkCaret() {
    caretBlinkOn_ = !caretBlinkOn_;
    repaintCaret();
}

// --- Geometry ---

QPoint TSynEdit::pointOf(Position position) const {
    int column = core_.screenColumn(position);
    return {textLeft() + (column - core_.leftColumn()) * charWidth_,
            (position.line - core_.topLine()) * lineHeight_};
}

// A vertical line in insert mode, a block over the character in overwrite mode.
QRect TSynEdit::caretRect(Position position) const {
    QPoint at = pointOf(position);
    int width = core_.insertMode() ? 2 : charWidth_;
    return {at.x() - (core_.insertMode() ? 1 : 0), at.y(), width, lineHeight_};
}

// --- Painting ---

// Every byte is one column, but the text engine need not advance its character by one: it makes
// the soft hyphen zero wide, and a font may lack a character or draw it wider. A run of text stays
// on the column grid only while each character advances exactly one column, so the bytes whose
// character does not are drawn one by one. Worked out once: every pane has the same font.
const std::array<bool, 256>& TSynEdit::fitsOneColumn() const {
    static const std::array<bool, 256> fits = [columnWidth = charWidth_] {
        std::array<bool, 256> table{};
        QFontMetricsF metrics(textFont());
        for (int byte = 0; byte < 256; ++byte) {
            QChar shown = shownCharacter(static_cast<unsigned char>(byte));
            table[static_cast<std::size_t>(byte)] =
                metrics.horizontalAdvance(QString(shown)) == columnWidth;
        }
        return table;
    }();
    return fits;
}

void TSynEdit::paintEvent(QPaintEvent* event) {
    bool textRepaint = textRepaintPending_ || !(event->region() - caretRegion_).isEmpty();
    textRepaintPending_ = false;
    caretRegion_ = QRegion();

    QPainter painter(viewport());
    const QPalette& colors = palette();
    QRect rows = event->rect();
    painter.fillRect(rows, colors.color(QPalette::Base));
    paintGutter(painter, rows);

    painter.setFont(textFont());
    // From the gutter's edge: the caret before column 1 reaches into the gap before the text.
    painter.setClipRect(QRect(gutterWidth_, 0, viewport()->width(), viewport()->height()) & rows);
    int firstRow = rows.top() / lineHeight_;
    int lastRow = rows.bottom() / lineHeight_;
    for (int row = firstRow; row <= lastRow; ++row) {
        int line = core_.topLine() + row;
        if (line > core_.lineCount()) {
            break;
        }
        paintLine(painter, line, row * lineHeight_);
    }
    paintCaret(painter);

    if (textRepaint && OnPaint) {
        painter.setClipping(false);
        OnPaint(this, painter);
    }
}

void TSynEdit::paintGutter(QPainter& painter, const QRect& rows) const {
    if (rows.left() >= gutterWidth_) {
        return;
    }
    painter.setFont(gutterFont());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    QFontMetrics metrics(gutterFont());
    int numberRight = gutterWidth_ - 12;
    int shownLines = std::max(core_.lineCount(), 1); // an empty pane still numbers its first row
    for (int row = rows.top() / lineHeight_; row <= rows.bottom() / lineHeight_; ++row) {
        int line = core_.topLine() + row;
        if (line > shownLines) {
            break;
        }
        QString number = QString::number(line);
        int y = row * lineHeight_ + (lineHeight_ - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(numberRight - metrics.horizontalAdvance(number), y, number);
    }
    // Bookmark glyphs: a small tag with the bookmark's digit at the gutter's left.
    for (int index = 0; index < redcode::editor::EditorCore::BookmarkCount; ++index) {
        std::optional<Position> mark = core_.bookmark(index);
        if (!mark || mark->line < core_.topLine()) {
            continue;
        }
        QRect tag(1, (mark->line - core_.topLine()) * lineHeight_ + 1, gutterCharWidth_ + 4,
                  lineHeight_ - 2);
        if (!tag.intersects(rows)) {
            continue;
        }
        painter.fillRect(tag, QColor(0x2a, 0x6f, 0xc9));
        painter.setPen(Qt::white);
        painter.drawText(tag, Qt::AlignCenter, QString::number(index));
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    }
}

// The columns of one line from the view's left edge to its right: the character each shows, and
// those that a run of text cannot draw.
struct TSynEdit::LineCells {
    int left = 1;            // the column of text[0]
    QString text;            // one character a column: tabs and control bytes blank
    int scannedTo = 1;       // the column after the last byte read: the line's end, when in view
    std::vector<int> boxes;  // columns of control bytes
    std::vector<int> loners; // columns of characters drawn on their own
    int textEnd() const { return left + static_cast<int>(text.size()); }
};

// One line: the visible columns as text, tabs as blanks, control bytes as boxes, and the
// selected columns (virtual space included) in the highlight colours.
void TSynEdit::paintLine(QPainter& painter, int line, int y) const {
    int left = core_.leftColumn();
    int right = left + visibleColumns() + 1; // one past the last column drawn, partly shown
    LineCells cells = cellsOf(line, left, right);
    ColumnSpan selected = selectedColumns(line, cells.scannedTo, left, right);
    if (selected.to > selected.from) {
        painter.fillRect(xOfColumn(selected.from), y, (selected.to - selected.from) * charWidth_,
                         lineHeight_, palette().color(QPalette::Active, QPalette::Highlight));
    }
    paintCells(painter, cells, selected, y);
}

TSynEdit::LineCells TSynEdit::cellsOf(int line, int left, int right) const {
    LineCells cells;
    cells.left = left;
    cells.text.reserve(right - left);
    const std::array<bool, 256>& fits = fitsOneColumn();
    int column = 1;
    for (char c : core_.line(line)) {
        auto byte = static_cast<unsigned char>(c);
        int width = columnAfter(c, column) - column;
        for (int i = 0; i < width; ++i, ++column) {
            if (column < left || column >= right) {
                continue;
            }
            cells.text.append(shownCharacter(byte));
            if (byte != '\t' && isControlByte(byte)) {
                cells.boxes.push_back(column);
            } else if (!fits[byte]) {
                cells.loners.push_back(column);
            }
        }
        if (column >= right) {
            break;
        }
    }
    cells.scannedTo = column;
    return cells;
}

// The selected columns of a line within [left, right); from == to when none is.
TSynEdit::ColumnSpan TSynEdit::selectedColumns(int line, int lineEnd, int left, int right) const {
    if (!core_.hasSelection()) {
        return {};
    }
    Position start = core_.selectionStart();
    Position end = core_.selectionEnd();
    if (line < start.line || line > end.line) {
        return {};
    }
    int from = line == start.line ? core_.screenColumn(start) : 1;
    // A line inside the selection shows its line break as one selected cell.
    int to = line == end.line ? core_.screenColumn(end) : lineEnd + 1;
    return {std::max(from, left), std::min(to, right)};
}

// The text in runs, in the selected text's colour where selected, then the control bytes' boxes.
void TSynEdit::paintCells(QPainter& painter, const LineCells& cells, ColumnSpan selected,
                          int y) const {
    const QPalette& colors = palette();
    QColor text = colors.color(QPalette::Text);
    QColor selectedText = colors.color(QPalette::Active, QPalette::HighlightedText);
    int baseline = y + ascent_;
    if (selected.to > selected.from) {
        paintRun(painter, cells, cells.left, selected.from, baseline, text);
        paintRun(painter, cells, selected.from, selected.to, baseline, selectedText);
        paintRun(painter, cells, selected.to, cells.textEnd(), baseline, text);
    } else {
        paintRun(painter, cells, cells.left, cells.textEnd(), baseline, text);
    }
    // A control byte, NUL above all, is kept in the text and shown as an outlined box.
    for (int column : cells.boxes) {
        painter.setPen(column >= selected.from && column < selected.to ? selectedText : text);
        painter.drawRect(xOfColumn(column) + 1, y + 3, charWidth_ - 3, lineHeight_ - 7);
    }
}

// The columns [begin, end) of the drawn text in one colour: runs of text between the characters
// drawn on their own.
void TSynEdit::paintRun(QPainter& painter, const LineCells& cells, int begin, int end, int baseline,
                        const QColor& color) const {
    begin = std::max(begin, cells.left);
    end = std::min(end, cells.textEnd());
    if (end <= begin) {
        return;
    }
    painter.setPen(color);
    auto runText = [&](int from, int to) { return cells.text.mid(from - cells.left, to - from); };
    auto loner = std::lower_bound(cells.loners.begin(), cells.loners.end(), begin);
    for (; loner != cells.loners.end() && *loner < end; ++loner) {
        if (*loner > begin) {
            painter.drawText(xOfColumn(begin), baseline, runText(begin, *loner));
        }
        // A line of its own: the text engine shows a soft hyphen at a line's end, as its font
        // draws it.
        QTextLayout layout(runText(*loner, *loner + 1), textFont());
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        layout.endLayout();
        layout.draw(&painter, QPointF(xOfColumn(*loner), baseline - textLine.ascent()));
        begin = *loner + 1;
    }
    if (end > begin) {
        painter.drawText(xOfColumn(begin), baseline, runText(begin, end));
    }
}

void TSynEdit::paintCaret(QPainter& painter) {
    bool dropping = dropCaret_.has_value();
    if (!dropping && !(hasFocus() && caretBlinkOn_)) {
        shownCaretRect_ = QRect();
        return;
    }
    QRect cell = caretRect(dropping ? *dropCaret_ : core_.caret());
    shownCaretRect_ = cell;
    if (cell.right() < textLeft()) {
        return;
    }
    // Inverting keeps the character under a block caret readable.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(cell, Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}
