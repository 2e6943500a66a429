#include "document/RunDocument.h"
#include "run/RunDocumentContent.h"

#include "calc/Calculation.h"
#include "tests/calc/DefaultInput.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const std::string kMoment = DocumentMoment(2026, 12, 16, 11, 30);

TRunRecord DefaultSource()
{
    const TRafterInput input = DefaultInput();
    return MakeRunRecord(input, ',', RunCalculation(input, ','), "default-input.morvalet",
                         TRecordDiagrams::Computed, TRecordRanges::Computed);
}

// The document's texts: the tables and the report's lines, the diagrams taken from the record.
void ComposeRunDocumentDefault(benchmark::State &state)
{
    const TRunRecord source = DefaultSource();
    for (auto _ : state)
        benchmark::DoNotOptimize(ComposeRunDocument(source, kMoment));
}
BENCHMARK(ComposeRunDocumentDefault)->Unit(benchmark::kMicrosecond);

// The whole PDF of the initial input in memory: both pages drawn, the fonts' subsets embedded.
void WriteRunDocumentPdfToMemory(benchmark::State &state)
{
    const TRunRecord source = DefaultSource();
    qint64 size = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteRunDocumentPdf(buffer, source, kMoment);
        size = buffer.size();
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(WriteRunDocumentPdfToMemory)->Unit(benchmark::kMillisecond);

// The same PDF saved as "Экспорт в PDF…" and morvalet-check --pdf save it: to a new file beside
// the old one, flushed, then renamed.
void SaveRunDocumentPdfToFile(benchmark::State &state)
{
    const TRunRecord source = DefaultSource();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("расчет.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveRunDocumentPdf(path, source, kMoment));
}
BENCHMARK(SaveRunDocumentPdfToFile)->Unit(benchmark::kMillisecond);

} // namespace

// Fonts need the application object; the offscreen platform needs no display.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
