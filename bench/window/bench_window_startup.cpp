// Start-up to the first painted main window against a bare QWidget of the same size, in one
// run: each sample is a fresh process of this program, timed from its start until it reports
// its window's first paint. Samples of the two alternate; table rows of medians are printed for
// the whole start and for the processor time the process used up to the paint, which a busy
// machine does not inflate.
#include "bench/table_row.h"
#include "bench/window/processor_time.h"
#include "window/UnitMain.h"
#include "window/initial_show.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Samples = 41;
const char* const BareArgument = "--bare-window";
const char* const FormArgument = "--main-window";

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

int RunWindow(bool mainWindow, int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    if (mainWindow) {
        window = std::make_unique<TFormMain>();
    } else {
        window = std::make_unique<QWidget>();
        window->resize(1291, 1037);
    }
    FirstPaintReporter reporter(window.get());
    if (mainWindow)
        ShowMainWindow(*window, InitialShow::Normal);
    else
        window->show();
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
    while (!output.contains('\n') && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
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
    if (argc > 1 && std::strcmp(argv[1], FormArgument) == 0)
        return RunWindow(true, argc, argv);
    if (argc > 1 && std::strcmp(argv[1], BareArgument) == 0)
        return RunWindow(false, argc, argv);

    // The absolute limit on start-up, 150 ms unless given; 0 judges by the ratio alone.
    const double timeLimitMs = argc > 1 ? std::atof(argv[1]) : 150;
    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    Measure(self, BareArgument); // the first start fills the caches for both
    Measure(self, FormArgument);
    std::vector<double> bareWhole, bareCpu, formWhole, formCpu;
    for (int i = 0; i < Samples; ++i) {
        // Alternating which goes first keeps a drift of the machine out of the ratio.
        const bool bareFirst = i % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const bool bare = (k == 0) == bareFirst;
            const Sample s = Measure(self, bare ? BareArgument : FormArgument);
            (bare ? bareWhole : formWhole).push_back(s.wholeMs);
            (bare ? bareCpu : formCpu).push_back(s.cpuMs);
        }
    }
    const double bw = bench::Median(bareWhole), fw = bench::Median(formWhole);
    const double bc = bench::Median(bareCpu), fc = bench::Median(formCpu);
    std::string target = "≤ 1.3 × the bare window";
    if (timeLimitMs > 0)
        target += ", < " + std::to_string(static_cast<int>(timeLimitMs)) + " ms";
    bench::PrintRatioRow("start-up to the first painted main window", {"TFormMain", fw},
                         {{"bare Qt window", bw}}, bench::Unit::Milliseconds, 1.3, target,
                         timeLimitMs <= 0 || fw < timeLimitMs);
    bench::PrintRatioRow("processor time to the first paint", {"TFormMain", fc},
                         {{"bare Qt window", bc}}, bench::Unit::Milliseconds, 1.3,
                         "≤ 1.3 × the bare window");
    return 0;
}
