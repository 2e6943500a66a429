#include "ui/WindowStyle.h"

#include "calc/BeamDiagrams.h"
#include "calc/Calculation.h"
#include "drawing/BeamDiagramsPainter.h"
#include "tests/calc/DefaultInput.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The diagrams window's picture when it first opens, in logical pixels.
constexpr int kPictureWidth = 760;
constexpr int kPictureHeight = 450;

TBeamDiagrams DefaultDiagrams()
{
    return ComputeBeamDiagrams(RunCalculation(DefaultInput(), ',').Results);
}

// One paint of the window's picture of the initial input, in the window's font, into an image of
// the picture's size at a device pixel ratio of range(0): what the window does on every repaint.
void PaintBeamDiagramsWindowSize(benchmark::State &state)
{
    const TBeamDiagrams diagrams = DefaultDiagrams();
    const QFont font = WindowFont(kWindowFontPixels);
    const int ratio = static_cast<int>(state.range(0));
    QImage image(kPictureWidth * ratio, kPictureHeight * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const QRectF bounds(0, 0, kPictureWidth, kPictureHeight);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintBeamDiagrams(painter, bounds, diagrams, ',', font);
        painter.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PaintBeamDiagramsWindowSize)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The layout alone: the scales, the curves and the places of the labels.
void LayOutBeamDiagramsWindowSize(benchmark::State &state)
{
    const TBeamDiagrams diagrams = DefaultDiagrams();
    const QFontMetricsF metrics(BeamDiagramsFont(WindowFont(kWindowFontPixels)));
    const QRectF bounds(0, 0, kPictureWidth, kPictureHeight);
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOutBeamDiagrams(bounds, diagrams, ',', metrics));
}
BENCHMARK(LayOutBeamDiagramsWindowSize)->Unit(benchmark::kMicrosecond);

} // namespace

// Fonts need the application object, and the window's resources a widgets one (its style); the
// offscreen platform needs no display.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    LoadResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
