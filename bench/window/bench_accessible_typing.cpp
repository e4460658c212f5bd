// On a 1,000,000-line text, until the pane has painted it: a typed character on the last line
// (bench_accessible_typing), or the whole text replaced by another as Load and Compile replace
// it (bench_accessible_typing whole-text). Prints the median in milliseconds.
// accessible_typing.sh runs it with the accessibility bridge off and on (a screen reader
// listening to the text's events) and prints the table rows.
#include "bench/paint_counter.h"
#include "bench/table_row.h"
#include "editor/view/tsynedit.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string MakeText(int lineCount) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lineCount) * 40);
    for (int i = 0; i < lineCount; ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += "        mov.i   $0,     $1 ; line " + std::to_string(i + 1);
    }
    return text;
}

void RunEventsFor(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

template <typename Change> double MedianUntilPainted(TSynEdit& pane, int times, Change change) {
    bench::PaintCounter counter(pane.viewport());
    std::vector<double> samples;
    for (int i = 0; i < times; ++i) {
        const int before = counter.paints;
        QElapsedTimer timer;
        timer.start();
        change(i);
        while (counter.paints == before && timer.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents);
        }
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return bench::Median(samples);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool wholeText = argc > 1 && std::string(argv[1]) == "whole-text";
    TSynEdit pane;
    pane.setAccessibleName(QStringLiteral("Source"));
    pane.resize(1040, 846);
    pane.setText(MakeText(1'000'000));
    pane.show();
    pane.activateWindow();
    pane.setFocus();
    // Time for the window to show and, with the bridge on, for the listener to be known.
    RunEventsFor(QAccessible::isActive() ? 3000 : 1000);
    pane.core().moveToTextEnd();
    pane.coreChanged();
    RunEventsFor(200);

    double median = 0;
    if (wholeText) {
        // Two texts of the same size taken in turn, so that every replacement changes the text.
        const std::string texts[] = {MakeText(1'000'000), MakeText(1'000'000) + ";"};
        median = MedianUntilPainted(pane, 7, [&](int i) { pane.setText(texts[(i + 1) % 2]); });
    } else {
        median = MedianUntilPainted(pane, 300, [&](int) { pane.typeCharacter(QLatin1Char('a')); });
    }
    std::printf("%.4f\n", median);
    std::fprintf(stderr, "bridge %s\n", QAccessible::isActive() ? "on" : "off");
    return 0;
}
