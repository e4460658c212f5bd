// Start-up to the first painted main window against a bare QWidget of the same size and against
// one that draws a line of text in the window's font (the bare window never pays for Qt's first
// use of fonts), in one run: each sample is a fresh process of this program, timed from its start
// until it reports its window's first paint. Samples of the three take turns; table rows of
// medians are printed for the whole start and for the processor time the process used up to the
// paint, which a busy machine does not inflate.
#include "bench/table_row.h"
#include "processor_time.h"
#include "window/UnitMain.h"
#include "window/initial_show.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using redcode::window::InitialShow;
using redcode::window::ShowMainWindow;
using redcode::window::WindowFont;

namespace {

constexpr int kSamples = 41;
enum class Kind { Bare, Text, Form };
const char* const kArguments[] = {"--bare-window", "--text-window", "--main-window"};

// Reports the processor time used at the end of the window's first repaint, then ends the
// process at once: only the start is measured.
class FirstPaintReporter : public QObject {
public:
    explicit FirstPaintReporter(QWidget* window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            // Queued, so it runs once the whole window has been painted and flushed.
            QMetaObject::invokeMethod(
                qApp,
                [this] {
                    const double cpuMs = ProcessorMilliseconds();
                    std::printf("painted %.3f\n", cpuMs);
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool reported_ = false;
};

// A window of the main window's size that draws one line of text in its font.
class TextWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawText(8, 20, QStringLiteral("Tarnwick's Redcode Editor"));
    }
};

int RunWindow(Kind kind, int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    if (kind == Kind::Form) {
        window = std::make_unique<TFormMain>();
    } else {
        window = kind == Kind::Text ? std::make_unique<TextWindow>() : std::make_unique<QWidget>();
        if (kind == Kind::Text) {
            window->setFont(WindowFont());
        }
        window->resize(1291, 1037);
    }
    FirstPaintReporter reporter(window.get());
    if (kind == Kind::Form) {
        ShowMainWindow(*window, InitialShow::Normal);
    } else {
        window->show();
    }
    return application.exec();
}

struct Sample {
    double wholeMs; // from starting the process to the report
    double cpuMs;   // processor time of the process up to the report
};

Sample Measure(const QString& program, const char* argument) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(program, {QString::fromLatin1(argument)});
    QByteArray output;
    while (!output.contains('\n') && child.waitForReadyRead(30000)) {
        output += child.readAllStandardOutput();
    }
    const double wholeMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    child.waitForFinished(30000);
    double cpuMs = 0;
    if (std::sscanf(output.constData(), "painted %lf", &cpuMs) != 1) {
        std::fprintf(stderr, "the window (%s) reported no paint\n", argument);
        std::exit(1);
    }
    return {wholeMs, cpuMs};
}

} // namespace

int main(int argc, char* argv[]) {
    for (Kind kind : {Kind::Bare, Kind::Text, Kind::Form}) {
        if (argc > 1 && std::strcmp(argv[1], kArguments[static_cast<int>(kind)]) == 0) {
            return RunWindow(kind, argc, argv);
        }
    }

    // The absolute limit on start-up, 150 ms unless given; 0 judges by the ratio alone.
    const double timeLimitMs = argc > 1 ? std::atof(argv[1]) : 150;
    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    for (const char* argument : kArguments) {
        Measure(self, argument); // the first starts fill the caches for all
    }
    std::vector<double> whole[3], cpu[3];
    for (int i = 0; i < kSamples; ++i) {
        // Rotating which goes first keeps a drift of the machine out of the ratios.
        for (int k = 0; k < 3; ++k) {
            const int kind = (i + k) % 3;
            const Sample s = Measure(self, kArguments[kind]);
            whole[kind].push_back(s.wholeMs);
            cpu[kind].push_back(s.cpuMs);
        }
    }
    auto median = [](std::vector<double>* samples, Kind kind) {
        return bench::Median(samples[static_cast<int>(kind)]);
    };
    const bench::Figure formWhole{"TFormMain", median(whole, Kind::Form)};
    const bench::Figure formCpu{"TFormMain", median(cpu, Kind::Form)};
    const char* const bare = "bare Qt window";
    const char* const text = "bare Qt window drawing a line of text";
    std::string target = "≤ 1.3 × the bare window";
    if (timeLimitMs > 0) {
        target += ", < " + std::to_string(static_cast<int>(timeLimitMs)) + " ms";
    }
    bench::PrintRatioRow("start-up to the first painted main window", formWhole,
                         {{bare, median(whole, Kind::Bare)}}, bench::Unit::Milliseconds, 1.3,
                         target, timeLimitMs <= 0 || formWhole.value < timeLimitMs);
    bench::PrintRatioRow("start-up to the first painted main window", formWhole,
                         {{text, median(whole, Kind::Text)}}, bench::Unit::Milliseconds, 1.15,
                         "≤ 1.15 × the window drawing text");
    bench::PrintRatioRow("processor time to the first paint", formCpu,
                         {{bare, median(cpu, Kind::Bare)}}, bench::Unit::Milliseconds, 1.3,
                         "≤ 1.3 × the bare window");
    bench::PrintRatioRow("processor time to the first paint", formCpu,
                         {{text, median(cpu, Kind::Text)}}, bench::Unit::Milliseconds, 1.15,
                         "≤ 1.15 × the window drawing text");
    return 0;
}
