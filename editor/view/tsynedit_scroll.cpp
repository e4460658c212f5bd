// TSynEdit scrolling: page size, scroll bars, the view's sync with the core, the scroll hint.
#include "editor/view/tsynedit.h"

#include <QLabel>
#include <QScrollBar>

using redcode::editor::MaxScrollWidth;

int TSynEdit::visibleLines() const {
    // Counts whole lines only, and at least 1 in a viewport lower than one line: a height of 100
    // with lines of 16 gives 6.
    return std::max(viewport()->height() / lineHeight_, 1);
}

int TSynEdit::visibleColumns() const {
    return std::max((viewport()->width() - textLeft()) / charWidth_, 1);
}

int TSynEdit::maxTopLine() const {
    // The top line that puts the last line at the bottom of the view: 100 lines with 30 visible
    // give 71. A text shorter than the page gives 1.
    return std::max(core_.lineCount() - visibleLines() + 1, 1);
}

void TSynEdit::scrollCaretIntoView() {
    core_.scrollCaretIntoView(visibleLines(), visibleColumns());
}

void TSynEdit::updateGutterWidth() {
    gutterWidth_ = 12 + core_.gutterDigitCount() * gutterCharWidth_;
}

// The scroll bars show the core's view: values are the top line and left column less one.
void TSynEdit::updateScrollBars() {
    // Qt may call scrollContentsBy() from within the setters below. The flag makes that call
    // return at once; otherwise setting the vertical bar would write the horizontal bar's old
    // value into the core.
    syncingScrollBars_ = true;
    // Fewer lines or a higher viewport can leave the top line beyond the last one allowed. It is
    // pulled back first, or the bar would clamp its own value and disagree with the core.
    if (core_.topLine() > maxTopLine()) {
        core_.setTopLine(maxTopLine());
    }
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, maxTopLine() - 1);
    vertical->setPageStep(visibleLines());
    vertical->setValue(core_.topLine() - 1);
    vertical->setEnabled(vertical->maximum() > 0);
    QScrollBar* horizontal = horizontalScrollBar();
    int lastLeft = std::max(MaxScrollWidth - visibleColumns() + 1, 1);
    // The range stretches to a left column already beyond lastLeft, so that setValue() does not
    // clamp it.
    horizontal->setRange(0, std::max(lastLeft, core_.leftColumn()) - 1);
    horizontal->setPageStep(visibleColumns());
    horizontal->setValue(core_.leftColumn() - 1);
    horizontal->setEnabled(lastLeft > 1);
    syncingScrollBars_ = false;
}

void TSynEdit::scrollContentsBy(int, int) {
    if (syncingScrollBars_) {
        return;
    }
    core_.setTopLine(verticalScrollBar()->value() + 1);
    core_.setLeftColumn(horizontalScrollBar()->value() + 1);
    if (scrollHint_->isVisible()) {
        showScrollHint(true);
    }
    repaintText();
}

void TSynEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    if (scrollHint_->isVisible()) {
        showScrollHint(true);
    }
}

void TSynEdit::showScrollHint(bool shown) {
    if (!shown) {
        scrollHint_->hide();
        return;
    }
    // During a drag the slider's position can be ahead of the bar's value, and so of the core.
    int top = verticalScrollBar()->isSliderDown() ? verticalScrollBar()->sliderPosition() + 1
                                                  : core_.topLine();
    scrollHint_->setText(QStringLiteral("Top Line: %1").arg(top));
    // Sized before it is moved, as the right alignment below uses the label's new width.
    scrollHint_->adjustSize();
    QRect area = viewport()->geometry();
    scrollHint_->move(area.right() - scrollHint_->width() - 4, area.top() + 4);
    scrollHint_->show();
    scrollHint_->raise();
}

QString TSynEdit::scrollHintText() const {
    return scrollHint_->isVisible() ? scrollHint_->text() : QString();
}
