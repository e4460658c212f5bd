// The simple message box and the standard error box, shown through a presenter tests can replace.
#include "controls/message_boxes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace redcode::controls {

namespace {

// The text as a layout takes it: a line break of any style ends a line, as in a label.
QString WithLineSeparators(QString text) {
    text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    text.replace(u'\r', QChar::LineSeparator);
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Lays text out in lines of `width` pixels, wrapped as asked and spaced as a label spaces its
// lines, each on a whole pixel. Returns the height the lines take.
qreal LayOutLines(QTextLayout& layout, int width, QTextOption::WrapMode wrapMode) {
    QTextOption option;
    option.setWrapMode(wrapMode);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(layout.font()).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return std::max<qreal>(height, 0);
}

// Whether a word of the text (a long path, say) is wider than a line of `width` pixels, so that
// a label, which breaks lines between words only, would cut it off.
bool HasWordWiderThan(const QString& text, const QFont& font, int width) {
    QTextLayout layout(WithLineSeparators(text), font);
    LayOutLines(layout, width, QTextOption::WordWrap);
    for (int i = 0; i < layout.lineCount(); ++i) {
        if (layout.lineAt(i).naturalTextWidth() > width) {
            return true;
        }
    }
    return false;
}

// The box's text as its label shows it, except that a word wider than a line is broken where
// the line ends. Keeps the width the box gave the label, so that the box keeps its own.
class TextBrokenAnywhere : public QWidget {
public:
    TextBrokenAnywhere(const QLabel& label, QWidget* parent)
        : QWidget(parent), text_(WithLineSeparators(label.text())),
          width_(label.contentsRect().width()), alignment_(label.alignment()) {
        setFont(label.font());
        setForegroundRole(label.foregroundRole());
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        QTextLayout layout(text_, font());
        return static_cast<int>(std::ceil(LayOutLines(layout, width, kWrapMode)));
    }
    QSize sizeHint() const override { return {width_, heightForWidth(width_)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QTextLayout layout(text_, font());
        const qreal height = LayOutLines(layout, width(), kWrapMode);
        QPointF origin(0, 0);
        if (alignment_ & Qt::AlignVCenter) {
            origin.setY(std::floor((this->height() - height) / 2));
        }
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        layout.draw(&painter, origin);
    }

private:
    static constexpr QTextOption::WrapMode kWrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
    QString text_;
    int width_;
    Qt::Alignment alignment_;
};

// QMessageBox, except that its text wraps within a word too long for a line (a path without
// blanks), where Qt's label would cut the word off at the box's edge.
class WrappingMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // gives the box and its label their sizes
        if (layout() == nullptr) {
            return;
        }
        layout()->activate();
        for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->text() != text() || !label->isVisible()) {
                continue;
            }
            if (!HasWordWiderThan(label->text(), label->font(), label->contentsRect().width())) {
                return;
            }
            // The label stays, hidden: the box still copies and reports its text from it.
            auto* broken = new TextBrokenAnywhere(*label, this);
            delete layout()->replaceWidget(label, broken);
            label->hide();
            broken->show();
            // The box sizes itself again, now to the broken lines, before it first shows.
            QEvent layoutRequest(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(this, &layoutRequest);
            return;
        }
    }
};

MessageBoxPresenter*& InstalledPresenter() {
    static MessageBoxPresenter* presenter = nullptr;
    return presenter;
}

} // namespace

void QMessageBoxPresenter::Present(QWidget* parent, const MessageBoxContent& box) {
    WrappingMessageBox messageBox(box.icon, box.caption, box.text, QMessageBox::Ok, parent);
    // Messages carry file names, which may contain "<" or "&"; they are shown as they are.
    messageBox.setTextFormat(Qt::PlainText);
    messageBox.exec();
}

MessageBoxPresenter& ActiveMessageBoxPresenter() {
    static QMessageBoxPresenter standard;
    MessageBoxPresenter* installed = InstalledPresenter();
    return installed ? *installed : standard;
}

ScopedMessageBoxPresenter::ScopedMessageBoxPresenter(MessageBoxPresenter& presenter)
    : previous_(InstalledPresenter()) {
    InstalledPresenter() = &presenter;
}

ScopedMessageBoxPresenter::~ScopedMessageBoxPresenter() {
    InstalledPresenter() = previous_;
}

void ShowMessageBox(QWidget* parent, const QString& applicationTitle, const QString& text) {
    ActiveMessageBoxPresenter().Present(parent, {applicationTitle, text, QMessageBox::NoIcon});
}

void ShowErrorBox(QWidget* parent, const QString& applicationTitle, const QString& message) {
    ActiveMessageBoxPresenter().Present(
        parent, {applicationTitle, ErrorBoxText(message), QMessageBox::Critical});
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + u'.';
    }
    return message;
}

} // namespace redcode::controls
