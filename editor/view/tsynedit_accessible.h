// What a screen reader learns of an editor pane: an editable, multi-line text with its caret and
// selection, which it reads and edits through the accessibility bridge, and the events that let
// it follow every change.
#pragma once

#include <QAccessibleWidget>

class TSynEdit;

namespace redcode::editor::view {

class TSynEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit TSynEditAccessible(TSynEdit* pane);

    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // --- The text: offsets count characters from 0, CR LF (two) between lines ---
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // --- Edits, each one undo step as if typed or pasted ---
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TSynEdit* pane() const;
    // The span of the unit of text that holds offset, or nothing past the text's end.
    bool unitAt(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                int* endOffset) const;
};

} // namespace redcode::editor::view
