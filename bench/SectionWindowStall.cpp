// The longest stall of the section window's event loop while its worker fills the safe ranges.
// A 1 ms timer runs from the moment the window is shown until the progress bar hides; the
// largest gap between two of its ticks is the longest the window could not answer the user.
// Prints one line per run and the median and worst of the runs, for the window's initial texts
// and for the dearest table known (given loads that every value of every section fails on
// deflection only). Run on the offscreen platform unless QT_QPA_PLATFORM says otherwise:
//   build/test/bench/section_window_stall [RUNS]

#include "ui/USection.h"

#include "calc/SectionSelection.h"
#include "tests/calc/DefaultInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct TFillMeasure {
    double LongestGapMs = 0;
    double FillMs = 0;
    int Ticks = 0;
    QSize WindowSize;
};

TFillMeasure MeasureFill(const TRafterInput &input, char separator)
{
    const TSectionSelection selection = SelectSection(input, separator, StandardSawnSections());
    TFSection window(selection, input, separator);
    QElapsedTimer clock;
    clock.start();
    window.show();

    TFillMeasure measure;
    measure.WindowSize = window.size();
    qint64 lastTick = clock.nsecsElapsed();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QEventLoop loop;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        measure.LongestGapMs = std::max(measure.LongestGapMs, (now - lastTick) / 1e6);
        lastTick = now;
        ++measure.Ticks;
        if (window.ProgressRanges->isHidden()) {
            measure.FillMs = now / 1e6;
            loop.quit();
        }
    });
    ticker.start();
    loop.exec();
    return measure;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    TRafterInput dearest = DefaultInput(',');
    dearest.UseGivenLoads = true;
    dearest.TextGivenDesign = "1";
    dearest.TextGivenNormative = "100000";
    const struct {
        const char *Name;
        TRafterInput Input;
    } inputs[] = { { "default-input", DefaultInput(',') }, { "dearest", dearest } };

    for (const auto &[name, input] : inputs) {
        std::vector<double> gaps;
        std::vector<double> fills;
        for (int run = 0; run < runs; ++run) {
            const TFillMeasure measure = MeasureFill(input, ',');
            std::printf("%s run %d: longest gap %.1f ms, filled in %.0f ms, %d ticks, window %d × "
                        "%d\n",
                        name, run + 1, measure.LongestGapMs, measure.FillMs, measure.Ticks,
                        measure.WindowSize.width(), measure.WindowSize.height());
            gaps.push_back(measure.LongestGapMs);
            fills.push_back(measure.FillMs);
        }
        std::printf("%s: longest gap median %.1f ms, worst %.1f ms; filled in %.0f ms (median)\n",
                    name, Median(gaps), *std::max_element(gaps.begin(), gaps.end()), Median(fills));
    }
    return 0;
}
