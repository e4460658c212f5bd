// A typed character on the last line of a 1,000,000-line text until the pane has painted it:
// prints the median in milliseconds. accessible_typing.sh runs it with the accessibility bridge
// off and on (a screen reader listening to the text's events) and prints the table row.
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

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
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

    bench::PaintCounter counter(pane.viewport());
    std::vector<double> samples;
    for (int i = 0; i < 300; ++i) {
        const int before = counter.paints;
        QElapsedTimer timer;
        timer.start();
        pane.typeCharacter(QLatin1Char('a'));
        while (counter.paints == before && timer.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents);
        }
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("%.4f\n", bench::Median(samples));
    std::fprintf(stderr, "bridge %s\n", QAccessible::isActive() ? "on" : "off");
    return 0;
}
