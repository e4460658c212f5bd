// The editor pane against QPlainTextEdit and QScintilla on generated texts of 40, 100,000 and
// 1,000,000 lines, in one run: loading until the first paint, a typed character on the last
// line until painted, Page Down per painted page, and the heap the loaded text adds (each control
// measured in a fresh process of this program). Samples of the three controls alternate, and
// each measure prints one table row of medians.
#include "bench/paint_counter.h"
#include "bench/table_row.h"
#include "editor/view/tsynedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextBlock>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Control { Ours, Plain, Scintilla };
constexpr std::array kAllControls{Control::Ours, Control::Plain, Control::Scintilla};
constexpr int kPaneWidth = 1040;
constexpr int kPaneHeight = 846;
const char* const kMemoryArgument = "--memory";

const char* NameOf(Control control) {
    switch (control) {
    case Control::Ours:
        return "TSynEdit";
    case Control::Plain:
        return "QPlainTextEdit";
    case Control::Scintilla:
        return "QScintilla";
    }
    return "";
}

std::string MakeText(int lineCount) {
    const char* body[] = {"        mov.i   $0,     $1", "        add.ab  #4,     $-1",
                          "        jmp.b   $-2,    #0", "loop    djn.f   $loop,  <-20"};
    std::string text;
    text.reserve(static_cast<std::size_t>(lineCount) * 40);
    for (int i = 0; i < lineCount; ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += body[i % 4];
        text += " ; line " + std::to_string(i + 1);
    }
    return text;
}

// One control on screen, set up alike: the pane's font, no wrapping, both scroll bars, and
// line numbers where the control has them (the pane always draws its gutter).
struct Subject {
    Control control;
    std::unique_ptr<QAbstractScrollArea> editor;
    std::unique_ptr<bench::PaintCounter> counter;
};

Subject Create(Control control, QWidget* parent, int slot) {
    std::unique_ptr<QAbstractScrollArea> editor;
    switch (control) {
    case Control::Ours:
        editor = std::make_unique<TSynEdit>(parent);
        break;
    case Control::Plain: {
        auto plain = std::make_unique<QPlainTextEdit>(parent);
        plain->setFont(TSynEdit::textFont());
        plain->setLineWrapMode(QPlainTextEdit::NoWrap);
        editor = std::move(plain);
        break;
    }
    case Control::Scintilla: {
        auto scintilla = std::make_unique<QsciScintilla>(parent);
        scintilla->setFont(TSynEdit::textFont());
        scintilla->setWrapMode(QsciScintilla::WrapNone);
        scintilla->setMarginLineNumbers(0, true);
        scintilla->setMarginWidth(0, QStringLiteral("0000000"));
        scintilla->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0UL);
        editor = std::move(scintilla);
        break;
    }
    }
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setGeometry(slot * (kPaneWidth + 10), 0, kPaneWidth, kPaneHeight);
    editor->show();
    auto counter = std::make_unique<bench::PaintCounter>(editor->viewport());
    return {control, std::move(editor), std::move(counter)};
}

void Load(Subject& subject, const std::string& text) {
    switch (subject.control) {
    case Control::Ours:
        static_cast<TSynEdit*>(subject.editor.get())->loadBytes(text);
        break;
    case Control::Plain:
        static_cast<QPlainTextEdit*>(subject.editor.get())
            ->setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        break;
    case Control::Scintilla:
        // The bytes as they are, which is the cheapest way into this control.
        static_cast<QsciScintilla*>(subject.editor.get())
            ->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.c_str());
        break;
    }
}

// Puts the caret on a line (1-based), at its end when asked, and scrolls it into view.
void PlaceCaret(Subject& subject, int line, bool atLineEnd) {
    switch (subject.control) {
    case Control::Ours: {
        auto* pane = static_cast<TSynEdit*>(subject.editor.get());
        const int column = atLineEnd ? pane->core().lineLength(line) + 1 : 1;
        pane->core().setCaret({line, column});
        pane->core().scrollCaretIntoView(pane->visibleLines(), pane->visibleColumns());
        pane->coreChanged();
        break;
    }
    case Control::Plain: {
        auto* plain = static_cast<QPlainTextEdit*>(subject.editor.get());
        QTextCursor cursor(plain->document()->findBlockByNumber(line - 1));
        if (atLineEnd) {
            cursor.movePosition(QTextCursor::EndOfBlock);
        }
        plain->setTextCursor(cursor);
        plain->ensureCursorVisible();
        break;
    }
    case Control::Scintilla: {
        auto* scintilla = static_cast<QsciScintilla*>(subject.editor.get());
        scintilla->setCursorPosition(line - 1, atLineEnd ? scintilla->lineLength(line - 1) : 0);
        scintilla->ensureCursorVisible();
        break;
    }
    }
}

void SendKey(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// Runs the action and the event loop until the viewport has painted; milliseconds.
double TimeToRepaint(Subject& subject, const std::function<void()>& action) {
    const int before = subject.counter->paints;
    QElapsedTimer timer;
    timer.start();
    action();
    while (subject.counter->paints == before && timer.elapsed() < 5000) {
        QApplication::processEvents();
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

std::string Lines(int lineCount) {
    return lineCount == 40        ? "40 lines"
           : lineCount == 100'000 ? "100,000 lines"
                                  : "1,000,000 lines";
}

// Samples the three controls in turn and prints the row; the first control is ours.
void CompareSpeed(const std::string& measure, int samples, double targetFactor,
                  const std::string& target, const std::function<double(Control)>& sample) {
    std::array<std::vector<double>, kAllControls.size()> ms;
    for (int i = 0; i < samples; ++i) {
        for (std::size_t c = 0; c < kAllControls.size(); ++c) {
            ms[c].push_back(sample(kAllControls[c]));
        }
    }
    std::vector<bench::Figure> peers;
    for (std::size_t c = 1; c < kAllControls.size(); ++c) {
        peers.push_back({NameOf(kAllControls[c]), bench::Median(ms[c])});
    }
    bench::PrintRatioRow(measure, {NameOf(Control::Ours), bench::Median(ms[0])}, peers,
                         bench::Unit::Milliseconds, targetFactor, target);
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// In a fresh process: the heap one control holds more after loading the text and painting it.
// The control shows the text once and is emptied again before the count starts, so that what
// its first paint of any text fills once (font and clip caches) is not counted as the text's.
int MeasureMemory(Control control, int lineCount, int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(kPaneWidth, kPaneHeight);
    Subject subject = Create(control, &window, 0);
    window.show();
    Settle();
    const std::string text = MakeText(lineCount);
    TimeToRepaint(subject, [&] { Load(subject, text); });
    TimeToRepaint(subject, [&] { Load(subject, std::string()); });
    Settle();
    const std::size_t before = HeapInUse();
    TimeToRepaint(subject, [&] { Load(subject, text); });
    Settle();
    const std::size_t after = HeapInUse();
    std::printf("%lld\n", static_cast<long long>(after) - static_cast<long long>(before));
    return 0;
}

double MemoryMegabytes(Control control, int lineCount) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kMemoryArgument), QString::number(static_cast<int>(control)),
                 QString::number(lineCount)});
    if (!child.waitForFinished(120'000) || child.exitCode() != 0) {
        std::fprintf(stderr, "measuring the memory of %s failed\n", NameOf(control));
        std::exit(1);
    }
    return child.readAllStandardOutput().trimmed().toDouble() / 1e6;
}

void RunSize(QWidget& window, int lineCount) {
    const std::string text = MakeText(lineCount);
    const std::string size = Lines(lineCount);
    const int loadSamples = lineCount >= 1'000'000 ? 5 : lineCount >= 100'000 ? 11 : 31;
    const int keySamples = lineCount >= 1'000'000 ? 31 : 101;

    // Loading into a fresh control until its first paint, whose creation is not timed.
    CompareSpeed("load to first paint, " + size, loadSamples, 0.5, "≤ 0.5 × the faster peer",
                 [&](Control control) {
                     Subject subject = Create(control, &window, static_cast<int>(control));
                     Settle();
                     const double ms = TimeToRepaint(subject, [&] { Load(subject, text); });
                     subject.editor->hide();
                     return ms;
                 });

    std::array<Subject, kAllControls.size()> subjects;
    for (std::size_t c = 0; c < kAllControls.size(); ++c) {
        subjects[c] = Create(kAllControls[c], &window, static_cast<int>(c));
        Load(subjects[c], text);
    }
    Settle();
    // One sample: the key timed until the control has repainted, then its effect taken back
    // by another key, unmeasured.
    auto keyAndTakeBack = [&](int key, const QString& text, int takeBackKey) {
        return [&subjects, key, text, takeBackKey](Control control) {
            Subject& s = subjects[static_cast<std::size_t>(control)];
            s.editor->setFocus();
            Settle();
            const double ms = TimeToRepaint(s, [&] { SendKey(s.editor.get(), key, text); });
            SendKey(s.editor.get(), takeBackKey);
            Settle();
            return ms;
        };
    };

    // A character typed at the end of the last line.
    for (Subject& subject : subjects) {
        PlaceCaret(subject, lineCount, true);
    }
    Settle();
    CompareSpeed("typed character on the last line, " + size, keySamples, 1.0, "≤ the faster peer",
                 keyAndTakeBack(Qt::Key_X, QStringLiteral("x"), Qt::Key_Backspace));

    // Page Down from the middle of the text.
    for (Subject& subject : subjects) {
        PlaceCaret(subject, std::max(1, lineCount / 2), false);
    }
    Settle();
    CompareSpeed("Page Down per painted page, " + size, keySamples, 1.0, "≤ the faster peer",
                 keyAndTakeBack(Qt::Key_PageDown, QString(), Qt::Key_PageUp));

    std::vector<bench::Figure> peers;
    for (std::size_t c = 1; c < kAllControls.size(); ++c) {
        peers.push_back({NameOf(kAllControls[c]), MemoryMegabytes(kAllControls[c], lineCount)});
    }
    bench::PrintRatioRow("memory the loaded text adds, " + size,
                         {NameOf(Control::Ours), MemoryMegabytes(Control::Ours, lineCount)}, peers,
                         bench::Unit::Megabytes, 1.0, "≤ the leaner peer");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc == 4 && std::strcmp(argv[1], kMemoryArgument) == 0) {
        return MeasureMemory(static_cast<Control>(std::atoi(argv[2])), std::atoi(argv[3]), argc,
                             argv);
    }

    QApplication application(argc, argv);
    // No caret blinking, so that only the measured change paints.
    QApplication::setCursorFlashTime(0);
    QWidget window;
    window.resize(3 * (kPaneWidth + 10), kPaneHeight);
    window.show();
    Settle();
    for (int lineCount : {40, 100'000, 1'000'000}) {
        RunSize(window, lineCount);
    }
    return 0;
}
