// How long drawing the built-in chart takes in a fresh process, where it
// happens once per run of tovik-render, and when drawn again.
#include "ChartBackground.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QElapsedTimer timer;
    timer.start();
    // The first font lookup in a process loads the desktop's font list; any
    // text needs it, the labels here and a table's header lines alike.
    QFontDatabase::families();
    const double fonts = timer.nsecsElapsed() / 1e6;
    timer.restart();
    QImage chart = drawChartBackground();
    const double first = timer.nsecsElapsed() / 1e6;
    std::vector<double> again;
    for (int i = 0; i < 50; ++i) {
        timer.restart();
        chart = drawChartBackground();
        again.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(again.begin(), again.end());
    std::printf("loading the font list: %.2f ms; drawing the built-in chart: %.2f ms the first "
                "time in a process, %.2f ms median after\n",
                fonts, first, again[again.size() / 2]);
    return 0;
}
