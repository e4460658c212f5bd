// TButton: a push button that acts as the default button while it has the focus.
#pragma once

#include <QPushButton>
#include <QString>

// Enter and Space press the focused button, which is drawn with the default frame. The arrow
// keys move the focus among the buttons of the same parent in tab order, Right and Down
// forward, Left and Up backward, wrapping at the ends. The caption is shown as given: "&"
// marks no accelerator.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // Whether it is drawn as the default button now: it holds its window's focus.
    bool ActsAsDefault() const;

protected:
    void initStyleOption(QStyleOptionButton* option) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FocusSiblingButton(bool forward);

    QString caption_;
};
