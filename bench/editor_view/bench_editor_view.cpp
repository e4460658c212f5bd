// Speed of the editor pane against QPlainTextEdit on the same 1,000,000-line text in one run:
// a typed character on the last line, Page Down, and a full repaint, each to the end of its
// repaint. Samples of the two alternate; medians and ratios are printed.
#include "editor/view/tsynedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int LineCount = 1'000'000;
constexpr int Samples = 101;

std::string MakeText() {
    const char* body[] = {"        mov.i   $0,     $1", "        add.ab  #4,     $-1",
                          "        jmp.b   $-2,    #0", "loop    djn.f   $loop,  <-20"};
    std::string text;
    text.reserve(static_cast<std::size_t>(LineCount) * 40);
    for (int i = 0; i < LineCount; ++i) {
        if (i > 0)
            text += "\r\n";
        text += body[i % 4];
        text += " ; line " + std::to_string(i + 1);
    }
    return text;
}

// Counts the paints of a viewport, so a measurement can wait for the end of its repaint.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* viewport) { viewport->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Subject {
    QAbstractScrollArea* editor;
    PaintCounter* counter;
};

void SendKey(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Runs the action and the event loop until the viewport has painted; milliseconds.
double TimeToRepaint(Subject& subject, const std::function<void()>& action) {
    int before = subject.counter->paints;
    QElapsedTimer timer;
    timer.start();
    action();
    while (subject.counter->paints == before && timer.elapsed() < 2000)
        QApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Each sample of one subject is followed by one of the other.
void Compare(const char* name, Subject& ours, Subject& theirs,
             const std::function<double(Subject&)>& sample) {
    std::vector<double> oursMs;
    std::vector<double> theirsMs;
    for (int i = 0; i < Samples; ++i) {
        oursMs.push_back(sample(ours));
        theirsMs.push_back(sample(theirs));
    }
    double a = Median(oursMs);
    double b = Median(theirsMs);
    std::printf("%-34s TSynEdit %8.3f ms   QPlainTextEdit %8.3f ms   ratio %5.2f\n", name, a, b,
                a / b);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::string text = MakeText();

    QWidget window;
    window.resize(2 * 1040 + 10, 846);
    auto* pane = new TSynEdit(&window);
    pane->setGeometry(0, 0, 1040, 846);
    auto* plain = new QPlainTextEdit(&window);
    plain->setGeometry(1050, 0, 1040, 846);
    plain->setFont(TSynEdit::textFont());
    plain->setLineWrapMode(QPlainTextEdit::NoWrap);
    plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QElapsedTimer load;
    load.start();
    pane->loadBytes(text);
    std::printf("load: TSynEdit %.0f ms", static_cast<double>(load.restart()));
    plain->setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    std::printf(", QPlainTextEdit %.0f ms\n", static_cast<double>(load.elapsed()));
    window.show();
    Settle();

    Subject ours{pane, new PaintCounter(pane->viewport())};
    Subject theirs{plain, new PaintCounter(plain->viewport())};
    auto focusOn = [](Subject& s) {
        s.editor->setFocus();
        Settle();
    };

    // A character typed at the end of the last line, taken back unmeasured.
    pane->Core().moveToTextEnd();
    pane->coreChanged();
    SendKey(pane, Qt::Key_End);
    plain->moveCursor(QTextCursor::End);
    plain->ensureCursorVisible();
    Settle();
    Compare("typed character on the last line", ours, theirs, [&](Subject& s) {
        focusOn(s);
        double ms = TimeToRepaint(s, [&] { SendKey(s.editor, Qt::Key_X, "x"); });
        SendKey(s.editor, Qt::Key_Backspace);
        Settle();
        return ms;
    });

    // Page Down from the middle of the text, with a Page Up unmeasured between samples.
    pane->Core().setCaret({LineCount / 2, 1});
    pane->Core().scrollCaretIntoView(pane->visibleLines(), pane->visibleColumns());
    pane->coreChanged();
    QTextCursor middle(plain->document()->findBlockByNumber(LineCount / 2 - 1));
    plain->setTextCursor(middle);
    plain->ensureCursorVisible();
    Settle();
    Compare("Page Down with repaint", ours, theirs, [&](Subject& s) {
        focusOn(s);
        double ms = TimeToRepaint(s, [&] { SendKey(s.editor, Qt::Key_PageDown); });
        SendKey(s.editor, Qt::Key_PageUp);
        Settle();
        return ms;
    });

    Compare("full repaint of 1040 x 846", ours, theirs, [&](Subject& s) {
        QElapsedTimer timer;
        timer.start();
        s.editor->viewport()->repaint();
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    });
    return 0;
}
