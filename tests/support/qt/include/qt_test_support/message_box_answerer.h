// Answers the real modal message boxes a test brings up, and keeps what each one showed.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

namespace redcode::test_support {

// What a box showed before it was answered.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QList<QMessageBox::StandardButton> buttons;
};

// Answers every message box that comes up while it lives by pressing the answer's button; a box
// without that button is left alone.
class MessageBoxAnswerer : public QObject {
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer);
    void SetAnswer(QMessageBox::StandardButton answer) { answer_ = answer; }

    QList<SeenBox> seen;

private:
    QMessageBox::StandardButton answer_;
    QTimer poll_;
};

} // namespace redcode::test_support
