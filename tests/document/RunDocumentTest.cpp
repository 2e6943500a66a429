#include "document/RunDocument.h"
#include "run/RunDocumentContent.h"

#include "calc/Calculation.h"
#include "calc/NumberFormat.h"
#include "rafterfile/RafterFormat.h"
#include "run/BeamDiagramsText.h"
#include "run/CalculateRun.h"
#include "run/DocumentDigits.h"
#include "run/WorkedNumber.h"
#include "tests/calc/DefaultInput.h"
#include "tests/run/RandomRoofs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// The document of a completed run: first its content as texts, then the PDF it becomes, read back
// with poppler's tools as a reader's PDF viewer would.

namespace {

constexpr char kMoment[] = "16.12.2026 11:30";

TRafterInput GivenLoads(char separator = ',')
{
    TRafterInput input = DefaultInput(separator);
    input.UseGivenLoads = true;
    return input;
}

// The default roof with the 75 × 200 rafter: both checks pass.
TRafterInput PassingRoof(char separator = ',')
{
    TRafterInput input = DefaultInput(separator);
    input.TextRafterWidth = "75";
    input.TextRafterHeight = "200";
    return input;
}

// Given loads of 10^37 kg/m on spans of 1 m and 1 mm: the run completes, its diagrams leave the
// single range.
TRafterInput BeyondTheDiagramsRange()
{
    TRafterInput input = GivenLoads('.');
    input.TextGivenDesign = "1e37";
    input.TextGivenNormative = "1";
    input.TextA = "1";
    input.TextB = "0.001";
    return input;
}

TRunRecord SourceOf(const TRafterInput &input, char separator = ',',
                    std::string fileName = "крыша.morvalet")
{
    TCalculationOutcome outcome = RunCalculation(input, separator);
    if (!outcome.Completed)
        qFatal("the fixture's input does not calculate: %s", outcome.FieldMessage.c_str());
    return MakeRunRecord(input, separator, std::move(outcome), std::filesystem::path(fileName),
                         TRecordDiagrams::Computed, TRecordRanges::Computed);
}

// The record as a run with materials makes it, through the one entry for a run.
TRunRecord WithMaterials(const TRafterInput &input, char separator, const TMaterialsTexts &texts,
                         const TProjectDetails &project = {})
{
    TRunOutcome outcome = CalculateRun(TRunRequest{ input, separator, "крыша.morvalet", project,
                                                    TRecordDiagrams::Computed,
                                                    TRecordRanges::Computed, texts });
    if (!std::holds_alternative<TRunRecord>(outcome))
        qFatal("the fixture's input does not calculate");
    return std::get<TRunRecord>(std::move(outcome));
}

QString Q(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// The cell of the row whose caption is caption; fails the test when there is none.
std::string Cell(const TDocumentTable &table, const std::string &caption, std::size_t column = 1)
{
    for (const std::vector<std::string> &row : table.Rows)
        if (!row.empty() && row[0] == caption && column < row.size())
            return row[column];
    qWarning("no row \"%s\" in \"%s\"", caption.c_str(), table.Title.c_str());
    return "<none>";
}

QString Tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// What a poppler tool prints about a PDF (or its text, for pdftotext).
QString RunTool(const char *name, const QStringList &arguments)
{
    QProcess process;
    process.start(Tool(name), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
                .arg(QLatin1String(name), QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct TWrittenPdf {
    QString Text;  // pdftotext -layout
    int Pages = 0; // pdfinfo
    QString Fonts; // pdffonts
};

TWrittenPdf WritePdf(const TRunRecord &source)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("расчет.pdf"));
    const QString failure = SaveRunDocumentPdf(path, source, kMoment);
    if (!failure.isEmpty())
        qWarning("SaveRunDocumentPdf: %s", qPrintable(failure));
    TWrittenPdf pdf;
    pdf.Text = RunTool("pdftotext", { QStringLiteral("-layout"), path, QStringLiteral("-") });
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                                  .match(RunTool("pdfinfo", { path }));
    pdf.Pages = pages.hasMatch() ? pages.captured(1).toInt() : 0;
    pdf.Fonts = RunTool("pdffonts", { path });
    return pdf;
}

// The document's pages as pdftotext writes them, one text each.
QStringList PagesOf(const TWrittenPdf &pdf)
{
    QStringList pages = pdf.Text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Each detail as long as a field takes, broken into lines of forty letters by U+2028.
TProjectDetails LongestDetails()
{
    std::string detail;
    for (int i = 1; i <= int(kMaxRafterTextLength); ++i)
        detail += i % 40 == 0 ? "\u2028" : "Ш";
    return { detail, detail, detail, detail };
}

// The index of the first page whose text holds text, or -1.
int PageHolding(const QStringList &pages, const QString &text)
{
    for (int page = 0; page < pages.size(); ++page)
        if (pages[page].simplified().contains(text))
            return page;
    return -1;
}

// The document fits at most five pages, and each says which of how many it is.
void VerifyPages(const TWrittenPdf &pdf)
{
    QVERIFY2(pdf.Pages >= 1 && pdf.Pages <= 5, qPrintable(QString::number(pdf.Pages)));
    const QStringList pages = PagesOf(pdf);
    QCOMPARE(pages.size(), pdf.Pages);
    for (int page = 0; page < pages.size(); ++page) {
        const QString footer = QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pdf.Pages);
        QVERIFY2(pages[page].simplified().contains(footer), qPrintable(footer));
    }
}

// A word of a page as pdftotext -bbox places it, in points from the page's top left corner.
struct TWordBox {
    int Page = 0;
    QRectF Box;
    QString Text;
};

// Every word of the PDF written for source, with its box.
std::vector<TWordBox> WordBoxes(const TRunRecord &source)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("расчет.pdf"));
    if (const QString failure = SaveRunDocumentPdf(path, source, kMoment); !failure.isEmpty())
        qWarning("SaveRunDocumentPdf: %s", qPrintable(failure));
    const QString html = RunTool("pdftotext",
                                 { QStringLiteral("-bbox"), path, QStringLiteral("-") });
    std::vector<TWordBox> words;
    int page = -1;
    static const QRegularExpression item(
            QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                           "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const QPointF from(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF to(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.push_back({ page, QRectF(from, to), match.captured(5) });
    }
    return words;
}

// Every word lies inside the page's margins (left 45, top 34, right 40, bottom 34 points).
void VerifyInsideMargins(const std::vector<TWordBox> &words)
{
    const QRectF inside(QPointF(45 - 0.5, 34 - 0.5), QPointF(595.28 - 40 + 0.5, 841.89 - 34 + 0.5));
    QVERIFY(!words.empty());
    for (const TWordBox &word : words)
        QVERIFY2(inside.contains(word.Box),
                 qPrintable(QStringLiteral("page %1: «%2» at %3, %4 – %5, %6")
                                    .arg(word.Page + 1)
                                    .arg(word.Text)
                                    .arg(word.Box.left())
                                    .arg(word.Box.top())
                                    .arg(word.Box.right())
                                    .arg(word.Box.bottom())));
}

// The line of the PDF's text that holds text, without the blanks around it; empty when none.
QString LineHolding(const QString &pdfText, const QString &text)
{
    for (const QString &line : pdfText.split(QLatin1Char('\n')))
        if (line.contains(text))
            return line.trimmed();
    return {};
}

// The first 8 hex digits of SHA-256 of the rafter file the run's input would be saved as.
QString InputFingerprint(const TRunRecord &source)
{
    const std::string file = FormatRafterFile(
            TRafterFile{ source.Input, source.DecimalSeparator, source.Project });
    return QString::fromLatin1(
            QCryptographicHash::hash(QByteArray::fromStdString(file), QCryptographicHash::Sha256)
                    .toHex()
                    .left(8));
}

// The lines of the PDF's text, each without the blanks around it.
QStringList TextLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines.append(line.trimmed());
    return lines;
}

} // namespace

class TestRunDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void verdictsAreTheReportLinesWithTheirMarks_data();
    void verdictsAreTheReportLinesWithTheirMarks();
    void numbersTheReportAlsoShowsAreTheSameStrings_data();
    void numbersTheReportAlsoShowsAreTheSameStrings();
    void inputsAreTheTextsTheModeReadsAsTyped();
    void loadsPerComponentOrTheTwoGivenLoads();
    void theHeaderNamesProgramMomentAndFile();
    void diagramsBeyondTheNumberRangeAreExplained();
    void supportTablesWriteTheDiagramsOwnNumbers_data();
    void supportTablesWriteTheDiagramsOwnNumbers();

    void theTitleBlockNamesTheProjectAndTheAuthorSigns();
    void theWorkingShowsEachStepWithItsNumbers_data();
    void theWorkingShowsEachStepWithItsNumbers();
    void thePdfHoldsTheWholeDocumentInItsPagePlan_data();
    void thePdfHoldsTheWholeDocumentInItsPagePlan();
    void theBillOfMaterialsIsReadBackFromThePdf_data();
    void theBillOfMaterialsIsReadBackFromThePdf();
    void theLongestDocumentKeepsItsPagePlan();
    void theSchemeIsThisRoofsWithTheBeamTablesLengths_data();
    void theSchemeIsThisRoofsWithTheBeamTablesLengths();
    void theDiagramsWriteTheTablesNumbersWithoutExponents_data();
    void theDiagramsWriteTheTablesNumbersWithoutExponents();
    void theLongestInputsKeepThePagePlan_data();
    void theLongestInputsKeepThePagePlan();
    void aTextTooLongForItsCellWrapsInIt_data();
    void aTextTooLongForItsCellWrapsInIt();
    void userTextsShowWholeInTheirPlaceWhateverTheyHold_data();
    void userTextsShowWholeInTheirPlaceWhateverTheyHold();
    void detailsWrapUpToSixLinesAndALongerOneSaysItsLength_data();
    void detailsWrapUpToSixLinesAndALongerOneSaysItsLength();
    void theSignatureKeepsItsDateInsideTheMargins();
    void footersNameTheObjectAndTheFingerprintOfTheInput();
    void theLongestDetailsKeepThePagePlan_data();
    void theLongestDetailsKeepThePagePlan();
    void savingRefusesWhatItCannotWriteAndReplacesWhole();
    void savingNeedsTheDocumentsFaces_data();
    void savingNeedsTheDocumentsFaces();
};

void TestRunDocument::initTestCase()
{
    for (const char *tool : { "pdftotext", "pdfinfo", "pdffonts" })
        QVERIFY2(!Tool(tool).isEmpty(), "poppler-utils is missing; the test script installs it");
}

void TestRunDocument::verdictsAreTheReportLinesWithTheirMarks_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QStringList>("marks");
    const QStringList strengthFails{ "✗", "✓", "", "✗", "✓", "", "", "", "", "" };
    QTest::newRow("default, strength fails") << DefaultInput() << ',' << strengthFails;
    QTest::newRow("decimal point") << DefaultInput('.') << '.' << strengthFails;
    QTest::newRow("both pass") << PassingRoof() << ','
                               << QStringList{ "✓", "✓", "", "✓", "✓", "", "", "", "", "" };
    TRafterInput sagging = DefaultInput();
    sagging.TextRafterWidth = "150";
    sagging.TextA = "4,5";
    QTest::newRow("deflection fails")
            << sagging << ',' << QStringList{ "✓", "✗", "", "✓", "✗", "", "", "", "", "" };
}

void TestRunDocument::verdictsAreTheReportLinesWithTheirMarks()
{
    QFETCH(TRafterInput, input);
    QFETCH(char, separator);
    QFETCH(QStringList, marks);
    const TCalculationOutcome outcome = RunCalculation(input, separator);
    QVERIFY(outcome.Completed);
    const TRunDocumentContent content = ComposeRunDocument(SourceOf(input, separator), kMoment);

    QCOMPARE(content.Verdicts.size(), outcome.ReportLines.size());
    QStringList shownMarks;
    for (std::size_t i = 0; i < content.Verdicts.size(); ++i) {
        const TReportLine &shown = content.Verdicts[i].Line;
        QCOMPARE(shown.Text, outcome.ReportLines[i].Text);
        QCOMPARE(shown.Colour, outcome.ReportLines[i].Colour);
        QCOMPARE(shown.Bold, outcome.ReportLines[i].Bold);
        shownMarks.append(Q(content.Verdicts[i].Mark));
    }
    QCOMPARE(shownMarks, marks);
}

void TestRunDocument::numbersTheReportAlsoShowsAreTheSameStrings_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::addColumn<char>("separator");
    QTest::newRow("comma") << PassingRoof() << ',';
    QTest::newRow("point") << PassingRoof('.') << '.';
    QTest::newRow("given loads, strength fails") << GivenLoads() << ',';
}

void TestRunDocument::numbersTheReportAlsoShowsAreTheSameStrings()
{
    QFETCH(TRafterInput, input);
    QFETCH(char, separator);
    const TRunRecord source = SourceOf(input, separator);
    const TRunDocumentContent content = ComposeRunDocument(source, kMoment);
    const std::vector<TReportLine> report = RunCalculation(input, separator).ReportLines;
    const TSectionCheck &check = source.Results.Check;

    // Each number stands in its report line, between a blank and its unit.
    const auto inLine = [&report](std::size_t line, const std::string &number) {
        return report[line].Text.find(" " + number + " ") != std::string::npos;
    };
    QVERIFY(inLine(3, Cell(content.Beam, "Момент над средней опорой, расчетный")));
    QVERIFY(inLine(3, Cell(content.Section, "Несущая способность fmd · W")));
    QVERIFY(inLine(4, Cell(content.Beam, "Прогиб этого пролета")));
    QVERIFY(inLine(4, Cell(content.Section, "Прогиб")));
    QVERIFY(inLine(4, Cell(content.Section, "Допустимый прогиб, пролет/200")));
    // W, I and fmd may carry the digits the working needs, or none the value has not: written
    // to the report's one decimal they are the report's.
    const auto toReport = [separator](const std::string &cell) {
        return ShownNumber(WorkedValue(cell, separator), 1, separator);
    };
    QVERIFY(inLine(7, toReport(Cell(content.Section, "Момент сопротивления W"))));
    QVERIFY(inLine(8, toReport(Cell(content.Section, "Момент инерции I"))));
    QVERIFY(inLine(9, toReport(Cell(content.Section, "Расчетное сопротивление fmd = fm · kmod"))));
    if (check.StrengthOk)
        QVERIFY(report[3].Text.find("Запас " + Cell(content.Section, "Запас прочности") + "%.")
                != std::string::npos);
    else
        QCOMPARE(Cell(content.Section, "Запас прочности"), std::string("нет: σ не меньше fmd"));
    // The governing span as the report names it, without its brackets.
    QVERIFY(report[4].Text.find("(" + Cell(content.Beam, "Пролет с наибольшим прогибом") + ")")
            != std::string::npos);
    // And no number written with the other separator.
    const char other = separator == ',' ? '.' : ',';
    for (const TDocumentTable *table : { &content.Loads, &content.Beam, &content.Section })
        for (const auto &row : table->Rows)
            for (std::size_t i = 1; i < row.size(); ++i)
                QVERIFY2(row[i].find(other) == std::string::npos, row[i].c_str());
}

void TestRunDocument::inputsAreTheTextsTheModeReadsAsTyped()
{
    // Texts as typed: blanks, leading zeros and an exponent stay as they stand.
    TRafterInput computed = DefaultInput();
    computed.TextA = "03";
    computed.TextSnow = "1,2E2";
    computed.TextGivenDesign = "не читается";
    const TRunDocumentContent content = ComposeRunDocument(SourceOf(computed), kMoment);
    const std::vector<std::vector<std::string>> expected{
        { "Пролет А", "03", "м" },
        { "Пролет В", "2", "м" },
        { "Угол наклона", "30", "град" },
        { "Ширина сечения ноги", "50", "мм" },
        { "Высота сечения ноги", "150", "мм" },
        { "Шаг стропил", "1200", "мм" },
        { "Ширина обрешетки", "100", "мм" },
        { "Высота обрешетки", "32", "мм" },
        { "Шаг обрешетки", "350", "мм" },
        { "Покрытие", "10", "кг/м²" },
        { "Снеговая нагрузка", "1,2E2", "кг/м²" },
        { "Коэф. запаса для снега", "1,6", "" },
        { "Нагрузки", "по составу кровли", "" },
        { "Сорт древесины", "2", "" },
    };
    QVERIFY(content.Inputs.Rows == expected);

    TRafterInput given = GivenLoads();
    given.TextSnow = "";
    given.GradeText = "3";
    const TRunDocumentContent givenContent = ComposeRunDocument(SourceOf(given), kMoment);
    const std::vector<std::vector<std::string>> givenExpected{
        { "Пролет А", "3", "м" },
        { "Пролет В", "2", "м" },
        { "Угол наклона", "30", "град" },
        { "Ширина сечения ноги", "50", "мм" },
        { "Высота сечения ноги", "150", "мм" },
        { "q(расч)", "200", "кг/м" },
        { "q(норм)", "130", "кг/м" },
        { "Нагрузки", "заданы: q(расч), q(норм)", "" },
        { "Сорт древесины", "3", "" },
    };
    QVERIFY(givenContent.Inputs.Rows == givenExpected);
}

void TestRunDocument::loadsPerComponentOrTheTwoGivenLoads()
{
    const TRunRecord source = SourceOf(DefaultInput());
    const TRunDocumentContent content = ComposeRunDocument(source, kMoment);
    // Each component with its load factor γf between its two loads: 1,1 for the dead loads, the
    // snow's as typed; the total has none. A load the working's sums need to the thousandth is
    // written so here too.
    const std::vector<std::vector<std::string>> expected{
        { "Собственный вес ноги", "5,196", "1,1", "5,72" },
        { "Обрешетка", "7,60", "1,1", "8,36" },
        { "Покрытие", "13,856", "1,1", "15,24" },
        { "Снег", "154,29", "1,6", "246,86" },
        { "Итого", "180,94", "", "276,18" },
    };
    QVERIFY(content.Loads.Rows == expected);
    QCOMPARE(content.Loads.Header[2], std::string("γf"));
    // The worked totals of the default roof.
    QCOMPARE(expected.back()[1], std::string("180,94"));
    QCOMPARE(expected.back()[3], std::string("276,18"));
    // The snow's factor is the text the run read, not a number written anew.
    TRafterInput typed = DefaultInput();
    typed.TextSnowFactor = "1,40";
    QCOMPARE(Cell(ComposeRunDocument(SourceOf(typed), kMoment).Loads, "Снег", 2),
             std::string("1,40"));
    // 30°: the coefficient falls from 1 at 25°, and the snow takes the factor 1.25 of 20–30°.
    QCOMPARE(Cell(content.Snow, "Коэффициент μ по уклону"), std::string("0,85714"));
    QCOMPARE(Cell(content.Snow, "Снеговая нагрузка с множителем неравномерности"),
             std::string("150"));

    const TRunDocumentContent given = ComposeRunDocument(SourceOf(GivenLoads()), kMoment);
    const std::vector<std::vector<std::string>> givenExpected{
        { "Расчетная нагрузка q(расч)", "200", "кг/м" },
        { "Нормативная нагрузка q(норм)", "130", "кг/м" },
    };
    QVERIFY(given.Loads.Rows == givenExpected);
    QVERIFY(given.Snow.Rows.empty());
}

void TestRunDocument::theHeaderNamesProgramMomentAndFile()
{
    QCOMPARE(DocumentMoment(2026, 1, 2, 3, 4), std::string("02.01.2026 03:04"));
    QCOMPARE(DocumentMoment(1999, 12, 31, 23, 59), std::string("31.12.1999 23:59"));

    const TRunDocumentContent named = ComposeRunDocument(SourceOf(DefaultInput()), kMoment);
    QCOMPARE(named.Program, std::string("Морвалет ") + MORVALET_VERSION);
    QCOMPARE(named.Moment, std::string(kMoment));
    QCOMPARE(named.FileName, std::string("крыша.morvalet"));
    const TRunDocumentContent unnamed = ComposeRunDocument(SourceOf(DefaultInput(), ',', ""),
                                                           kMoment);
    QVERIFY(unnamed.FileName.empty());
}

void TestRunDocument::diagramsBeyondTheNumberRangeAreExplained()
{
    const TRunRecord source = SourceOf(BeyondTheDiagramsRange(), '.');
    const TRunDocumentContent content = ComposeRunDocument(source, kMoment);
    QVERIFY(!content.Diagrams);
    QCOMPARE(content.DiagramsFailure,
             std::string("Эпюры этого расчета построить нельзя: их значения выходят за пределы "
                         "чисел, с которыми работает расчет (Floating point overflow)."));
    QVERIFY(content.Reactions.Rows.empty());
    QVERIFY(content.VerticalLoads.Rows.empty());
    QVERIFY(content.Shear.Rows.empty());
    // The rest of the document stands, the report first.
    QCOMPARE(content.Verdicts.front().Line.Text, std::string("Прочность не обеспечена."));

    const TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    QVERIFY(pdf.Text.simplified().contains(
            QStringLiteral("Эпюры этого расчета построить нельзя: их значения выходят за пределы "
                           "чисел, с которыми работает расчет (Floating point overflow).")));
}

void TestRunDocument::supportTablesWriteTheDiagramsOwnNumbers_data()
{
    QTest::addColumn<char>("separator");
    QTest::newRow("decimal comma") << ',';
    QTest::newRow("decimal point") << '.';
}

// The forces on the supports of the default roof: the reactions across the rafter's axis, the
// vertical loads with their totals q·(A + B) and what they assume, and the design shear beside
// each support; in the content and in the PDF.
void TestRunDocument::supportTablesWriteTheDiagramsOwnNumbers()
{
    QFETCH(char, separator);
    const TRunRecord source = SourceOf(DefaultInput(separator), separator);
    QVERIFY(source.Diagrams);
    const TBeamDiagrams &d = *source.Diagrams;
    const TRunDocumentContent content = ComposeRunDocument(source, kMoment);
    const auto shown = [separator](const char *withComma) {
        std::string text = withComma;
        std::replace(text.begin(), text.end(), ',', separator);
        return text;
    };
    const auto number = [separator](Extended value) { return ShownNumber(value, 1, separator); };

    QVERIFY(Q(content.Reactions.Title).contains(QStringLiteral("поперек оси ноги")));
    const std::vector<std::vector<std::string>> vertical{
        { "Расчетная", shown("333,7"), shown("891,8"), shown("155,3"), shown("1380,9") },
        { "Нормативная", shown("218,6"), shown("584,3"), shown("101,8"), shown("904,7") },
    };
    QVERIFY(content.VerticalLoads.Rows == vertical);
    QCOMPARE(content.VerticalLoads.Header.size(), std::size_t(5));
    QVERIFY(Q(content.VerticalLoads.Note).contains(QStringLiteral("без распора")));
    const std::vector<std::vector<std::string>> shear{
        { "Расчетная", shown("289,0"), shown("428,5"), shown("343,8"), shown("134,5") },
    };
    QVERIFY(content.Shear.Rows == shear);
    QCOMPARE(content.Shear.Header.size(), std::size_t(5));

    // The record's own floats, bit for bit, as ShownNumber writes them.
    const struct {
        const TDocumentTable &Table;
        std::size_t Row;
        std::size_t Column;
        Extended Value;
    } cells[] = {
        { content.VerticalLoads, 0, 1, d.DesignVerticalLoads.OuterA },
        { content.VerticalLoads, 0, 2, d.DesignVerticalLoads.Middle },
        { content.VerticalLoads, 0, 3, d.DesignVerticalLoads.OuterB },
        { content.VerticalLoads, 0, 4, d.DesignVerticalLoads.Total },
        { content.VerticalLoads, 1, 1, d.NormativeVerticalLoads.OuterA },
        { content.VerticalLoads, 1, 2, d.NormativeVerticalLoads.Middle },
        { content.VerticalLoads, 1, 3, d.NormativeVerticalLoads.OuterB },
        { content.VerticalLoads, 1, 4, d.NormativeVerticalLoads.Total },
        { content.Shear, 0, 1, std::fabs(d.SpanA.OuterShear) },
        { content.Shear, 0, 2, std::fabs(d.SpanA.MiddleShear) },
        { content.Shear, 0, 3, std::fabs(d.SpanB.MiddleShear) },
        { content.Shear, 0, 4, std::fabs(d.SpanB.OuterShear) },
        { content.Reactions, 0, 1, d.DesignReactions.OuterA },
    };
    for (const auto &cell : cells)
        QCOMPARE(cell.Table.Rows[cell.Row][cell.Column], number(cell.Value));
    // The total is q·(A + B) with the spans' horizontal projections.
    QCOMPARE(content.VerticalLoads.Rows[0][4],
             number(source.Results.Loads.DesignLoad
                    * (static_cast<Extended>(d.HorizontalA) + d.HorizontalB)));
    QVERIFY(std::any_of(
            content.Assumptions.begin(), content.Assumptions.end(), [](const std::string &line) {
                return line.find("только вертикальные силы, без распора") != std::string::npos;
            }));

    const TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    const QString flat = pdf.Text.simplified();
    for (const std::string &expected :
         { content.Reactions.Title, content.VerticalLoads.Title, content.Shear.Title,
           "Расчетная " + shown("333,7 891,8 155,3 1380,9"),
           "Нормативная " + shown("218,6 584,3 101,8 904,7"),
           "Расчетная " + shown("289,0 428,5 343,8 134,5"),
           std::string("Крайняя опора А Средняя, сторона А Средняя, сторона В Крайняя опора В"),
           content.VerticalLoads.Note })
        QVERIFY2(flat.contains(Q(expected)), expected.c_str());
    // The support tables follow the section check, on the page of the diagrams.
    const QStringList pages = PagesOf(pdf);
    const int diagramsPage = PageHolding(pages, QStringLiteral("Эпюра изгибающих моментов"));
    QVERIFY(diagramsPage >= 1);
    for (const TDocumentTable *table :
         { &content.Section, &content.Reactions, &content.VerticalLoads, &content.Shear })
        QCOMPARE(PageHolding(pages, Q(table->Title)), diagramsPage);
    // The L/200 limits, as the diagrams label them.
    for (const char *label : { "L/200 = 17,3 мм", "L/200 = 11,5 мм" })
        QVERIFY2(flat.contains(Q(shown(label))), label);
}

void TestRunDocument::thePdfHoldsTheWholeDocumentInItsPagePlan_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QStringList>("loads");
    QTest::newRow("default input") << DefaultInput() << ',' << QStringList{ "Итого 180,94 276,18" };
    QTest::newRow("given loads") << GivenLoads('.') << '.'
                                 << QStringList{ "Расчетная нагрузка q(расч) 200 кг/м",
                                                 "Нормативная нагрузка q(норм) 130 кг/м" };
    TRafterInput failing = DefaultInput();
    QTest::newRow("both checks fail") << failing << ',' << QStringList{ "Итого" };
}

void TestRunDocument::thePdfHoldsTheWholeDocumentInItsPagePlan()
{
    QFETCH(TRafterInput, input);
    QFETCH(char, separator);
    QFETCH(QStringList, loads);
    const TRunRecord source = SourceOf(input, separator);
    const TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);

    // Every font the pages use travels with the file.
    const QStringList fonts = pdf.Fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString &font : fonts)
        QVERIFY2(font.contains(QRegularExpression(QStringLiteral(" yes +(yes|no) +yes +\\d"))),
                 qPrintable(font));

    const QStringList lines = TextLines(pdf.Text);
    const QString flat = pdf.Text.simplified();
    QVERIFY(flat.contains(QStringLiteral("Морвалет " MORVALET_VERSION ", 16.12.2026 11:30")));
    QVERIFY(lines.contains(QStringLiteral("Файл: крыша.morvalet")));

    // The ten lines, each a line of its own, with its mark where it states a verdict.
    const TRunDocumentContent content = ComposeRunDocument(source, kMoment);
    for (const TDocumentVerdictLine &verdict : content.Verdicts) {
        if (verdict.Line.Text.empty())
            continue;
        const QString line = verdict.Mark.empty()
                ? Q(verdict.Line.Text)
                : Q(verdict.Mark) + QLatin1Char(' ') + Q(verdict.Line.Text);
        QVERIFY2(lines.contains(line), qPrintable(line));
    }
    QVERIFY(flat.contains(content.Verdicts[0].Mark == kPassMark
                                  ? QStringLiteral("✓ Прочность обеспечена.")
                                  : QStringLiteral("✗ Прочность не обеспечена.")));

    // Every text the mode reads, beside its caption.
    for (int field = 0; field < kInputFieldCount; ++field) {
        const TInputField f = static_cast<TInputField>(field);
        if (!IsFieldRead(f, input.UseGivenLoads))
            continue;
        const QString text = Q(FieldText(input, f));
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&text](const QString &line) {
                                 return line.split(QRegularExpression(QStringLiteral("\\s{2,}")))
                                         .contains(text);
                             }),
                 qPrintable(text));
    }
    for (const QString &load : loads)
        QVERIFY2(flat.contains(load), qPrintable(load));

    // What was assumed, and what was not checked.
    const QString point = separator == ',' ? QStringLiteral(",") : QStringLiteral(".");
    for (const QString &assumption :
         { QStringLiteral("kmod = 0") + point + QStringLiteral("8"),
           QStringLiteral("E = 8500 МПа · kmod = 6800 МПа"), QStringLiteral("пролет/200"),
           QStringLiteral("μ = 1 при уклоне до 25°"), QStringLiteral("до 0 при 60°"),
           QStringLiteral("от 20° до 30° снеговая нагрузка умножается на 1") + point
                   + QStringLiteral("25"),
           QStringLiteral("Прочность проверена только по изгибу над средней опорой"),
           QStringLiteral("вводится нормативная снеговая нагрузка"),
           QStringLiteral("Не учтены ветровая нагрузка и продольная сила в ноге"),
           QStringLiteral("эпюра поперечных сил показывает силы, а не проверку") })
        QVERIFY2(flat.contains(assumption), qPrintable(assumption));
    // The diagrams' picture, with its band titles.
    QVERIFY(flat.contains(QStringLiteral("Эпюра изгибающих моментов от расчетной нагрузки")));

    // The plan: results, inputs and loads on page 1; then the section check, the support loads
    // and the diagrams; then the working on pages of its own; the assumptions and the signature
    // close the document.
    const QStringList pages = PagesOf(pdf);
    for (const std::string &first :
         { std::string("Результаты проверки"), content.Inputs.Title, content.Loads.Title })
        QVERIFY2(PageHolding(pages, Q(first)) == 0, first.c_str());
    const int section = PageHolding(pages, Q(content.Section.Title));
    const int diagrams = PageHolding(pages, QStringLiteral("Эпюра изгибающих моментов"));
    const int working = PageHolding(pages, Q(content.WorkingTitle));
    const int assumptions = PageHolding(pages, Q(content.AssumptionsTitle));
    QVERIFY(section >= 0 && section <= diagrams);
    QVERIFY(diagrams < working);
    QVERIFY(working <= assumptions);
    QCOMPARE(PageHolding(pages, QStringLiteral("Расчет выполнил:")), pages.size() - 1);
}

// The project's details head page 1, each only when given; the author signs the last line and a
// blank line for the checker follows.
void TestRunDocument::theTitleBlockNamesTheProjectAndTheAuthorSigns()
{
    TRunRecord source = SourceOf(DefaultInput());
    source.Project = { "Жилой дом", "д. Озерцо, ул. Лесная, 7", "Петров П. П.", "Иванов И. И." };
    TRunDocumentContent content = ComposeRunDocument(source, kMoment);
    const auto details = [](const TRunDocumentContent &c) {
        std::vector<std::string> lines;
        for (const TDocumentDetail &detail : c.Details)
            lines.push_back(detail.Caption + ": " + detail.Text);
        return lines;
    };
    QVERIFY(details(content)
            == std::vector<std::string>({ "Объект: Жилой дом", "Адрес: д. Озерцо, ул. Лесная, 7",
                                          "Заказчик: Петров П. П.", "Исполнитель: Иванов И. И." }));
    const auto signature = [](const TRunDocumentContent &c) {
        return c.Signature.Lead + c.Signature.Name + c.Signature.Tail;
    };
    QCOMPARE(signature(content),
             std::string("Расчет выполнил: ____________ / Иванов И. И. / 16.12.2026"));
    QCOMPARE(content.CheckerLine, std::string("Проверил: ____________ / ____________ / ________"));
    TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    QStringList pages = PagesOf(pdf);
    for (const std::string &line : details(content))
        QVERIFY2(PageHolding(pages, Q(line)) == 0, line.c_str());
    QCOMPARE(PageHolding(pages, Q(signature(content))), pages.size() - 1);
    QCOMPARE(PageHolding(pages, Q(content.CheckerLine)), pages.size() - 1);
    // The checker signs under the author.
    const QString last = pages.back();
    QVERIFY(last.indexOf(QStringLiteral("Проверил:"))
            > last.indexOf(QStringLiteral("Расчет выполнил:")));

    // Only the author: one line of the block; none at all: no block, a blank for the name.
    source.Project = { "", "", "", "Иванов И. И." };
    content = ComposeRunDocument(source, kMoment);
    QVERIFY(details(content) == std::vector<std::string>({ "Исполнитель: Иванов И. И." }));
    source.Project = {};
    content = ComposeRunDocument(source, kMoment);
    QVERIFY(content.Details.empty());
    QCOMPARE(signature(content),
             std::string("Расчет выполнил: ____________ / ____________ / 16.12.2026"));
    pdf = WritePdf(source);
    for (const char *caption : { "Объект:", "Адрес:", "Заказчик:", "Исполнитель:" })
        QVERIFY2(!pdf.Text.contains(QString::fromUtf8(caption)), caption);
    QVERIFY(pdf.Text.simplified().contains(Q(signature(content))));
}

void TestRunDocument::theWorkingShowsEachStepWithItsNumbers_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("computed loads")
            << DefaultInput() << ','
            << QStringList{ "μ = 1 − (α − 25) / 35 = 1 − (30 − 25) / 35 = 0,85714",
                            "Mр = (LА³ + LВ³) · q⊥р / (8 · (LА + LВ)) = (3,4641³ + 2,3094³) · "
                            "207,13 / (8 · (3,4641 + 2,3094)) = 241,7 кг·м",
                            "σ = 10 · Mр / W = 10 · 241,7 / 187,5 = 12,89 МПа",
                            "σ ≥ fmd: 12,89 ≥ 10,4 → прочность не обеспечена",
                            "f < fпред: 14,4 < 17,3 → прогиб допустим" };
    QTest::newRow("given loads") << GivenLoads(
            '.') << '.' << QStringList{ "qр (задана) = 200 кг/м", "qн (задана) = 130 кг/м" };
    // The edge cases of the working's digits, as the page's text reads them.
    TRafterInput spanB = DefaultInput();
    spanB.TextA = "1,5";
    spanB.TextB = "4,5";
    QTest::newRow("span B governs") << spanB << ',' << QStringList{ "LВ = 5,19615 м = 5196,2 мм" };
    TRafterInput steep = DefaultInput('.');
    steep.TextSlope = "89.9";
    QTest::newRow("steep slope")
            << steep << '.'
            << QStringList{
                   "cos α = cos(α · 3.141592 / 180) = cos(89.9 · 3.141592 / 180) ≈ 0.0017456282",
                   "μ = 0 (α ≥ 60°)", "S' = S = 120 кг/м² (α вне 20…30°)"
               };
    TRafterInput uplift = DefaultInput();
    uplift.TextA = "7";
    uplift.TextB = "0,6";
    QTest::newRow("uplift at span B") << uplift << ',' << QStringList{};
    // The snow rule's bounds and a flat roof, each step of their working on the page too.
    for (const auto &[slope, snow] :
         { std::pair{ "0", "μ = 1 (α ≤ 25°)" }, std::pair{ "20", "μ = 1 (α ≤ 25°)" },
           std::pair{ "25", "μ = 1 (α ≤ 25°)" }, std::pair{ "60", "μ = 0 (α ≥ 60°)" } }) {
        TRafterInput sloped = DefaultInput('.');
        sloped.TextSlope = slope;
        QTest::addRow("slope %s", slope) << sloped << '.' << QStringList{ snow };
    }
    TRafterInput huge = DefaultInput();
    huge.TextSlope = "89,9";
    huge.TextSnow = "560";
    huge.TextA = "9";
    QTest::newRow("huge values") << huge << ',' << QStringList{};
    // The first roofs the working's recompute draws, each step read back from the page: the
    // strings it recomputes are the page's text. "random 0" has a step that reads "≈".
    const std::vector<TRandomRoof> roofs = RandomRoofs(24);
    for (std::size_t i = 0; i < roofs.size(); ++i) {
        if (RunCalculation(roofs[i].Input, roofs[i].Separator).Completed)
            QTest::addRow("random %zu", i)
                    << roofs[i].Input << roofs[i].Separator
                    << (i == 0 ? QStringList{ "≈ −3554 кг·м³", "Знак «≈» в ходе расчета" }
                               : QStringList{});
    }
}

// The working as the PDF's reader sees it: every step on its line, in the run's numbers, and
// every result that the report also writes is the report's number.
void TestRunDocument::theWorkingShowsEachStepWithItsNumbers()
{
    QFETCH(TRafterInput, input);
    QFETCH(char, separator);
    QFETCH(QStringList, lines);
    const TRunRecord source = SourceOf(input, separator);
    const TRunDocumentContent content = ComposeRunDocument(source, kMoment);
    const TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    const QString flat = pdf.Text.simplified();
    for (const QString &line : lines)
        QVERIFY2(flat.contains(line), qPrintable(line));

    const QStringList pages = PagesOf(pdf);
    const int working = PageHolding(pages, Q(content.WorkingTitle));
    QVERIFY(working > PageHolding(pages, QStringLiteral("Эпюра изгибающих моментов")));
    std::string report;
    for (const TReportLine &line : source.ReportLines)
        report += line.Text + "\n";
    // Where a step's formula starts so, the report writes its number so. W, I and fmd are
    // written with the digits the working needs (W in mm³ first), which the report's one
    // decimal need not show.
    const std::vector<std::pair<std::string, std::string>> inReport{
        { "Mр = ", "Максимальный момент %1 кг*м." },
        { "Mпред = ", "Несущая способность %1 кг*м." },
        { "f = ", "Максимальный прогиб %1 мм" },
        { "fпред = ", "Допустимый прогиб %1 мм." },
    };
    int found = 0;
    for (const TWorkingSection &section : content.Working) {
        QVERIFY2(flat.contains(Q(section.Title)), section.Title.c_str());
        for (const TWorkingStep &step : section.Steps) {
            // The page's text reads the narrow gaps between thousands as blanks.
            QVERIFY2(flat.contains(Q(WorkingLine(step)).simplified()), WorkingLine(step).c_str());
            for (const auto &[start, pattern] : inReport) {
                if (step.Formula.rfind(start, 0) != 0)
                    continue;
                // The report writes the same value in its own format: one decimal, no gaps
                // between thousands, an exponent beyond seven digits. Both are roundings of the
                // one single: their intervals meet (943,55 in a step and 943,5 in the report
                // are both 943.54999).
                const std::string shown = step.Result.substr(0, step.Result.find(' '));
                const std::size_t point = shown.find(separator);
                const int decimals = point == std::string::npos
                        ? 0
                        : static_cast<int>(shown.size() - point - 1);
                const std::string prefix = pattern.substr(0, pattern.find("%1"));
                const std::size_t at = report.find(prefix);
                QVERIFY2(at != std::string::npos, prefix.c_str());
                std::string written = report.substr(at + prefix.size());
                written = written.substr(0, written.find(' '));
                if (written.ends_with('.'))
                    written.pop_back();
                std::replace(written.begin(), written.end(), separator, '.');
                const long double inReportValue = std::strtold(written.c_str(), nullptr);
                const long double inStep = WorkedValue(shown, separator);
                const long double halves = 0.5L * std::pow(10.0L, -decimals)
                        + 0.5L * std::pow(10.0L, -kReportDigits)
                        // the report's exponent keeps seven significant digits
                        + 5e-7L * std::fabs(inReportValue);
                QVERIFY2(std::fabs(inStep - inReportValue) <= halves * (1 + 1e-12L),
                         qPrintable(QString::fromStdString(shown + " / " + written)));
                ++found;
            }
        }
    }
    QCOMPARE(found, int(inReport.size()));
}

void TestRunDocument::theBillOfMaterialsIsReadBackFromThePdf_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QStringList>("prices"); // rafters, battens
    QTest::addColumn<QStringList>("rows");   // as pdftotext reads them, blanks made single
    QTest::addColumn<QStringList>("absent");
    // 30 boards of 6 m in 50 × 150 mm: 1,350 m³; 70 boards of 6 m in 40 × 80 mm: 1,344 m³.
    QTest::newRow("default, priced")
            << DefaultInput() << ',' << QStringList{ "15000", "12000" }
            << QStringList{ "Вид Длины, м Количество Досок Чистый, м³ К покупке, м³ Стоимость, "
                            "руб.",
                            "Стропила 4,4641 + 2,8094 20 шт. 30 1,091 1,350 20250",
                            "Обрешетка 380,0000 всего 19 рядов на скат 70 — 1,344 16128",
                            "Всего 2,694 36378",
                            "Доски по 6,0000 м. Примечания: сращивание внахлест над средней "
                            "опорой, нахлест 1 м" }
            << QStringList{};
    QTest::newRow("default, no price, decimal point")
            << DefaultInput('.') << '.' << QStringList{ "", "" }
            << QStringList{ "Стропила 4.4641 + 2.8094 20 шт. 30 1.091 1.350",
                            "Обрешетка 380.0000 всего 19 рядов на скат 70 — 1.344", "Всего 2.694" }
            << QStringList{ "Стоимость", "руб." };
    // The battens are unknown: the total is the rafters', and the note says why.
    QTest::newRow("given loads, rafters priced")
            << GivenLoads() << ',' << QStringList{ "15000", "" }
            << QStringList{ "Стропила 4,4641 + 2,8094 20 шт. 30 1,091 1,350 20250",
                            "Всего 1,350 20250",
                            "обрешетка не посчитана: в режиме заданных нагрузок" }
            << QStringList{ "Обрешетка 380" };
    QTest::newRow("refused") << DefaultInput() << ',' << QStringList{ "", "-1" }
                             << QStringList{ "Ведомость материалов не составлена. Цена бруска "
                                             "обрешетки, руб./м³" }
                             << QStringList{ "Стропила 4,4641", "Примечания" };
}

// The bill's table comes after the section check, with its rows and notes as a reader's viewer
// shows them.
void TestRunDocument::theBillOfMaterialsIsReadBackFromThePdf()
{
    QFETCH(TRafterInput, input);
    QFETCH(char, separator);
    QFETCH(QStringList, prices);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, absent);
    TMaterialsTexts texts = InitialMaterialsTexts(separator);
    texts.RafterPrice = prices[0].toStdString();
    texts.BattenPrice = prices[1].toStdString();
    const TRunRecord source = WithMaterials(input, separator, texts);
    const TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    const QString flat = pdf.Text.simplified();
    for (const QString &row : rows)
        QVERIFY2(flat.contains(row), qPrintable(row + "\n---\n" + pdf.Text));
    for (const QString &text : absent)
        QVERIFY2(!flat.contains(text), qPrintable(text));
    QVERIFY(!flat.contains(QStringLiteral("симв.)")));

    const QStringList pages = PagesOf(pdf);
    const TRunDocumentContent content = ComposeRunDocument(source, kMoment);
    const int section = PageHolding(pages, Q(content.Section.Title));
    const int bill = PageHolding(pages, QStringLiteral("Ведомость материалов"));
    QVERIFY(bill >= section && section >= 0);
    if (bill == section)
        QVERIFY(pages[bill].indexOf(QStringLiteral("Ведомость материалов"))
                > pages[bill].indexOf(Q(content.Section.Title)));

    // A run without materials has no bill.
    QVERIFY(!WritePdf(SourceOf(input, separator)).Text.contains(QStringLiteral("Ведомость")));
}

// The longest the document gets: every detail of the project as long as the file allows, span B
// longer than span A so that it governs, the snow table, the battens and a priced bill. It keeps
// to at most five pages.
void TestRunDocument::theLongestDocumentKeepsItsPagePlan()
{
    TRafterInput input = DefaultInput();
    input.TextA = "2";
    input.TextB = "4";
    TMaterialsTexts texts = InitialMaterialsTexts(',');
    texts.RafterPrice = "1234567,89";
    texts.BattenPrice = "1234567,89";
    const std::string longest(kMaxRafterTextLength, 'W');
    const TRunRecord source = WithMaterials(input, ',', texts,
                                            { longest, longest, longest, longest });
    QCOMPARE(source.Results.Beam.GoverningSpan, TBeamSpan::B);
    QVERIFY(source.Bill && std::holds_alternative<TBill>(*source.Bill));
    const TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    const QStringList pages = PagesOf(pdf);
    QVERIFY(PageHolding(pages, QStringLiteral("Ведомость материалов")) >= 0);
    QCOMPARE(PageHolding(pages, QStringLiteral("Расчет выполнил:")), pages.size() - 1);
}

void TestRunDocument::theSchemeIsThisRoofsWithTheBeamTablesLengths_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QStringList>("captions"); // span A's, span B's, the angle's
    QTest::newRow("default input") << DefaultInput() << ','
                                   << QStringList{ "Пролет А: 3,4641 м по скату",
                                                   "Пролет В: 2,3094 м по скату", "α = 30°" };
    TRafterInput shortA = DefaultInput();
    shortA.TextA = "1,5";
    shortA.TextB = "4,5";
    QTest::newRow("A = 1,5, B = 4,5") << shortA << ','
                                      << QStringList{ "Пролет А: 1,732 м по скату",
                                                      "Пролет В: 5,19615 м по скату", "α = 30°" };
    TRafterInput point = DefaultInput('.');
    point.TextSlope = "22.5";
    QTest::newRow("point, 22.5 degrees")
            << point << '.'
            << QStringList{ "Пролет А: 3.2472 м по скату", "Пролет В: 2.1648 м по скату",
                            "α = 22.5°" };
}

// The scheme beside the inputs is drawn from the run: each span's length along the slope as the
// beam's table gives it, and the slope as typed.
void TestRunDocument::theSchemeIsThisRoofsWithTheBeamTablesLengths()
{
    QFETCH(TRafterInput, input);
    QFETCH(char, separator);
    QFETCH(QStringList, captions);
    const TWrittenPdf pdf = WritePdf(SourceOf(input, separator));
    VerifyPages(pdf);
    const QString first = PagesOf(pdf).front().simplified();
    for (const QString &caption : captions)
        QVERIFY2(first.contains(caption), qPrintable(caption));
    // The same numbers as the beam's table.
    const QString lengthA = captions[0].section(u' ', 2, 2);
    const QString lengthB = captions[1].section(u' ', 2, 2);
    QVERIFY(first.contains(QStringLiteral("Длина пролета А по скату ") + lengthA + " м"));
    QVERIFY(first.contains(QStringLiteral("Длина пролета В по скату ") + lengthB + " м"));
}

void TestRunDocument::theDiagramsWriteTheTablesNumbersWithoutExponents_data()
{
    QTest::addColumn<TRafterInput>("input");
    QTest::addColumn<QString>("spanA"); // the beam table's span A along the slope
    QTest::newRow("default input") << DefaultInput() << QStringLiteral("3,4641");
    // Deflections of hundreds of kilometres, which the report writes with an exponent.
    TRafterInput huge = DefaultInput();
    huge.TextSlope = "89,9";
    huge.TextSnow = "560";
    huge.TextA = "9";
    QTest::newRow("huge values") << huge << QStringLiteral("5155,737");
}

// The diagrams on the page read as the tables and the working do: span A's length with the beam
// table's digits, the typed horizontal span as typed, and no number in an exponent's notation
// anywhere after the report's own lines.
void TestRunDocument::theDiagramsWriteTheTablesNumbersWithoutExponents()
{
    QFETCH(TRafterInput, input);
    QFETCH(QString, spanA);
    const TWrittenPdf pdf = WritePdf(SourceOf(input, ','));
    VerifyPages(pdf);
    const QStringList pages = PagesOf(pdf);
    const QString first = pages.front().simplified();
    QVERIFY2(first.contains(QStringLiteral("Длина пролета А по скату ") + spanA + " м"),
             qPrintable(first));
    const int diagramsPage = PageHolding(pages, QStringLiteral("Эпюра изгибающих моментов"));
    QVERIFY(diagramsPage > 0);
    const QString diagrams = pages[diagramsPage].simplified();
    QVERIFY2(diagrams.contains(QStringLiteral("Пролет А: ") + spanA + " м по скату"),
             qPrintable(diagrams));
    QVERIFY2(diagrams.contains(QString::fromStdString(input.TextA) + " м по горизонтали"),
             qPrintable(diagrams));
    const QRegularExpression exponent(QStringLiteral("\\d[,.]?\\d*E[-+]?\\d"));
    for (qsizetype page = 1; page < pages.size(); ++page)
        QVERIFY2(!exponent.match(pages[page]).hasMatch(),
                 qPrintable(exponent.match(pages[page]).captured(0)));
}

void TestRunDocument::theLongestInputsKeepThePagePlan_data()
{
    QTest::addColumn<bool>("given");
    QTest::newRow("computed loads") << false;
    QTest::newRow("given loads") << true;
}

// Every input as long as a field holds (its number behind leading zeros) and the longest details:
// each cell wraps and says its length, in a narrow column under it, and the pages keep their plan
// and their margins.
void TestRunDocument::theLongestInputsKeepThePagePlan()
{
    QFETCH(bool, given);
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = given;
    for (int field = 0; field < kInputFieldCount; ++field) {
        std::string &text = FieldText(input, TInputField(field));
        text.insert(0, kMaxRafterTextLength - text.size(), '0');
    }
    TRunRecord source = SourceOf(input);
    source.Project = LongestDetails();
    const TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    QVERIFY(pdf.Text.count(QStringLiteral("(всего 32767 знаков)")) >= 4 + (given ? 4 : 12));
    VerifyInsideMargins(WordBoxes(source));
}

void TestRunDocument::aTextTooLongForItsCellWrapsInIt_data()
{
    QTest::addColumn<int>("zeros");
    QTest::addColumn<QString>("note");
    QTest::newRow("two lines, whole") << 40 << QString();
    QTest::newRow("longer: two lines and its length")
            << 120 << QStringLiteral("… (всего 121 знак)");
    QTest::newRow("far longer") << 20000 << QStringLiteral("… (всего 20001 знак)");
}

// A typed text longer than its cell wraps in the cell, as a detail wraps in the title block: whole
// in up to two lines, else two lines that end with how long it is. The report is unchanged.
void TestRunDocument::aTextTooLongForItsCellWrapsInIt()
{
    QFETCH(int, zeros);
    QFETCH(QString, note);
    TRafterInput input = DefaultInput();
    input.TextA = std::string(zeros, '0') + "3";
    const TWrittenPdf pdf = WritePdf(SourceOf(input));
    VerifyPages(pdf);
    QVERIFY(!pdf.Text.contains(QStringLiteral("симв.")));
    const QString first = PagesOf(pdf).front();
    // The pieces of the text, in the order of the page's lines.
    QString joined;
    for (const QString &word : first.split(QRegularExpression(QStringLiteral("\\s+")))) {
        if (QRegularExpression(QStringLiteral("^0+3?$")).match(word).hasMatch())
            joined += word;
    }
    if (note.isEmpty()) {
        QVERIFY2(joined.startsWith(QString(zeros, u'0')), qPrintable(joined));
    } else {
        QVERIFY(first.contains(note));
        QVERIFY(joined.size() < zeros);
    }
    // Its lines under one another in the cell, the row as tall as they are.
    const QStringList lines = TextLines(first);
    const qsizetype from = lines.indexOf(QRegularExpression(QStringLiteral(".*00000.*")));
    QVERIFY(from >= 0);
    qsizetype count = 0;
    while (from + count < lines.size() && lines[from + count].contains(QStringLiteral("000")))
        ++count;
    QCOMPARE(count, 2);
    // The report still reads as for a span of 3 m.
    QVERIFY(pdf.Text.contains(QStringLiteral("Максимальный момент 241,7 кг*м.")));
}

void TestRunDocument::userTextsShowWholeInTheirPlaceWhateverTheyHold_data()
{
    // What the file's name or a detail holds; the lines of the PDF's text that must then read so,
    // in this order from the left.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QStringList>("lines");
    const QString file = QStringLiteral("крыша.morvalet");
    QTest::newRow("an override in the author")
            << file << "" << QStringLiteral("Иванов\u202E.exe")
            << QStringList{ "Расчет выполнил: ____________ / Иванов[U+202E].exe / 16.12.2026" };
    QTest::newRow("isolates and marks in the author")
            << file << "" << QStringLiteral("\u2066Петров\u200F\u2069")
            << QStringList{ "/ [U+2066]Петров[U+200F][U+2069] / 16.12.2026" };
    QTest::newRow("an override in the file's name")
            << QStringLiteral("крыша\u202Egpj.morvalet") << ""
            << ""
            << QStringList{ "Файл: крыша[U+202E]gpj.morvalet",
                            "· Файл: крыша[U+202E]gpj.morvalet" };
    QTest::newRow("separators in the object")
            << file << QStringLiteral("line\u2028sep\u2029par\r\nend\x1B") << ""
            << QStringList{ "Объект: line", "sep", "par", "end[U+001B]" };
    QTest::newRow("a byte order mark")
            << file << QStringLiteral("\uFEFFДом") << "" << QStringList{ "Объект: [U+FEFF]Дом" };
}

// A user's text is shown by the one rule wherever the document shows it: every control a visible
// mark, nothing dropped, and nothing in it reorders the line it stands in.
void TestRunDocument::userTextsShowWholeInTheirPlaceWhateverTheyHold()
{
    QFETCH(QString, fileName);
    QFETCH(QString, object);
    QFETCH(QString, author);
    QFETCH(QStringList, lines);
    TRunRecord source = SourceOf(DefaultInput(), ',', fileName.toStdString());
    source.Project.Object = object.toStdString();
    source.Project.Author = author.toStdString();
    const TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    for (const QString &line : lines) {
        bool found = false;
        for (const QString &shown : TextLines(pdf.Text))
            found = found || shown.contains(line);
        QVERIFY2(found, qPrintable(line));
    }
}

void TestRunDocument::detailsWrapUpToSixLinesAndALongerOneSaysItsLength_data()
{
    // The object; how it must read in the PDF's text, its lines joined by blanks; whether a word
    // of its end is left out.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("absent");
    const QString address = QStringLiteral(
            "Минская обл., Молодечненский р-н, д. Лесковичи, ул. Лесная, д. 5");
    QTest::newRow("an address of 64 characters is whole")
            << address << QStringLiteral("Объект: ") + address << QStringLiteral("всего");
    QString words;
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("дом%1 ").arg(i);
    words = words.trimmed();
    QTest::newRow("words over several lines are whole")
            << words << QStringLiteral("Объект: ") + words << QStringLiteral("всего");
    QTest::newRow("six lines of its own are whole")
            << QStringLiteral("1\n2\n3\n4\n5\n6") << QStringLiteral("Объект: 1 2 3 4 5 6")
            << QStringLiteral("всего");
    QTest::newRow("a seventh line is left out, N counts the detail")
            << QStringLiteral("1\n2\n3\n4\n5\n6\n7")
            << QStringLiteral("Объект: 1 2 3 4 5 6… (всего 13 знаков)") << QStringLiteral("7");
    QTest::newRow("one and twenty characters")
            << QStringLiteral("1\n2\n3\n4\n5\n6\n789012345") << QStringLiteral("6… (всего 21 знак)")
            << QStringLiteral("789");
    QTest::newRow("a field's whole length")
            << QStringLiteral("Ж").repeated(32766) + QStringLiteral("Z")
            << QStringLiteral("Объект: ЖЖЖЖЖ") << QStringLiteral("Z");
}

// Each detail wraps in its column, breaking where it breaks its own lines, never cut in its middle;
// one of more than six lines ends its sixth with how long it is.
void TestRunDocument::detailsWrapUpToSixLinesAndALongerOneSaysItsLength()
{
    QFETCH(QString, object);
    QFETCH(QString, shown);
    QFETCH(QString, absent);
    TRunRecord source = SourceOf(DefaultInput());
    source.Project.Object = object.toStdString();
    const TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    const QStringList pages = PagesOf(pdf);
    const QString first = pages.front().simplified();
    QVERIFY2(first.contains(shown), qPrintable(first.left(800)));
    QVERIFY(!first.section(QStringLiteral("Результаты проверки"), 0, 0).contains(absent));
    QVERIFY(!pdf.Text.contains(QStringLiteral("симв.")));
    if (object.size() > 1000)
        QVERIFY(first.contains(QStringLiteral("… (всего 32767 знаков)")));
    // Six lines at the most: the block ends before the results.
    const QStringList lines = TextLines(pages.front());
    const qsizetype from = lines.indexOf(QRegularExpression(QStringLiteral("^Объект:.*")));
    const qsizetype to = lines.indexOf(QRegularExpression(QStringLiteral("^Результаты проверки")));
    QVERIFY(from >= 0 && to > from);
    qsizetype used = 0;
    for (qsizetype i = from; i < to; ++i)
        used += lines[i].isEmpty() ? 0 : 1;
    QVERIFY2(used <= 6, qPrintable(QString::number(used)));
    VerifyInsideMargins(WordBoxes(source));
}

// A long name is shortened at its end, the date is printed whole, the line stays inside the
// margins; a right-to-left name cannot carry the date before it.
void TestRunDocument::theSignatureKeepsItsDateInsideTheMargins()
{
    TRunRecord source = SourceOf(DefaultInput());
    source.Project.Author = std::string(300, 'W') + "END";
    TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    QString line = LineHolding(pdf.Text, QStringLiteral("Расчет выполнил:"));
    QVERIFY2(line.startsWith(QStringLiteral("Расчет выполнил: ____________ / WWW")),
             qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral("W… / 16.12.2026")), qPrintable(line));
    QVERIFY(!line.contains(QStringLiteral("END")));
    QVERIFY(!line.contains(QStringLiteral("Страница")));
    VerifyInsideMargins(WordBoxes(source));

    // Hebrew letters and digits: the name stays between its slashes, the date after it.
    source.Project.Author = "שלום 12";
    pdf = WritePdf(source);
    line = LineHolding(pdf.Text, QStringLiteral("Расчет выполнил:"));
    const qsizetype hebrew = line.indexOf(QRegularExpression(QStringLiteral("[\u05D0-\u05EA]")));
    QVERIFY2(hebrew > line.indexOf(QStringLiteral("____ /")), qPrintable(line));
    QVERIFY2(line.indexOf(QStringLiteral("/ 16.12.2026")) > hebrew, qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral("/ 16.12.2026")), qPrintable(line));
}

// Every page's footer names the object, shortened to fit, beside the file and the page, and the
// fingerprint of the input that ties the paper to its file.
void TestRunDocument::footersNameTheObjectAndTheFingerprintOfTheInput()
{
    TRunRecord source = SourceOf(DefaultInput());
    source.Project = { "Жилой дом", "", "", "Иванов И. И." };
    const QString fingerprint = InputFingerprint(source);
    QVERIFY(fingerprint.contains(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$"))));
    TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    for (const QString &page : PagesOf(pdf)) {
        const QString footer = TextLines(page.trimmed()).back();
        QVERIFY2(footer.contains(QStringLiteral("Файл: крыша.morvalet · Объект: Жилой дом")),
                 qPrintable(footer));
        QVERIFY2(footer.contains(QStringLiteral("SHA-256: ") + fingerprint), qPrintable(footer));
    }
    // Another detail, another fingerprint: it is the file's, details included.
    TRunRecord other = source;
    other.Project.Customer = "Петров";
    QVERIFY(InputFingerprint(other) != fingerprint);
    QVERIFY(WritePdf(other).Text.contains(QStringLiteral("SHA-256: ") + InputFingerprint(other)));

    // A long object is shortened at its end and leaves the page's number whole.
    source.Project.Object = std::string(400, 'O') + "END";
    pdf = WritePdf(source);
    VerifyPages(pdf);
    for (const QString &page : PagesOf(pdf)) {
        const QString footer = TextLines(page.trimmed()).back();
        QVERIFY2(footer.contains(QStringLiteral("Объект: OOO"))
                         && footer.contains(QStringLiteral("O…")),
                 qPrintable(footer));
        QVERIFY(!footer.contains(QStringLiteral("END")));
    }
    VerifyInsideMargins(WordBoxes(source));
}

void TestRunDocument::theLongestDetailsKeepThePagePlan_data()
{
    QTest::addColumn<TRafterInput>("input");
    TRafterInput given = GivenLoads(',');
    given.TextA = "2";
    given.TextB = "6";
    given.TextGivenDesign = "100000000";
    given.TextGivenNormative = "100000000";
    QTest::newRow("given loads") << given;
    TRafterInput computed = DefaultInput(',');
    computed.TextA = "2";
    computed.TextB = "6";
    computed.TextSnow = "100000000";
    computed.TextRoofing = "100000000";
    QTest::newRow("computed loads") << computed;
}

// The worst case of the title block: four details as long as a field holds, of wide letters
// broken by line separators, on a roof whose span B governs with values about 10^8.
void TestRunDocument::theLongestDetailsKeepThePagePlan()
{
    QFETCH(TRafterInput, input);
    TRunRecord source = SourceOf(input);
    QCOMPARE(source.Results.Beam.GoverningSpan, TBeamSpan::B);
    QVERIFY(source.Results.Beam.DesignSupportMoment > 1e8f);
    source.Project = LongestDetails();
    const TWrittenPdf pdf = WritePdf(source);
    VerifyPages(pdf);
    QCOMPARE(pdf.Text.count(QStringLiteral("… (всего 32767 знаков)")), 4);
    VerifyInsideMargins(WordBoxes(source));
}

void TestRunDocument::savingRefusesWhatItCannotWriteAndReplacesWhole()
{
    const TRunRecord source = SourceOf(DefaultInput());
    QTemporaryDir folder;
    QCOMPARE(SaveRunDocumentPdf(folder.path(), source, kMoment),
             QStringLiteral("Это папка, а не файл."));
    QCOMPARE(SaveRunDocumentPdf(folder.filePath(QStringLiteral("нет/такой.pdf")), source, kMoment),
             QStringLiteral("Папка не найдена."));

    const QString path = folder.filePath(QStringLiteral("крыша.pdf"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    QCOMPARE(SaveRunDocumentPdf(path, source, kMoment), QString());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY(bytes.startsWith("%PDF-1.4"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    // Nothing of the writing is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{ QStringLiteral("крыша.pdf") });
}

// The faces the document is drawn in, some of them missing: the test runs itself again under a
// fontconfig configuration of its own (FONTCONFIG_FILE), which holds copies of the given families
// only and keeps its caches in the test's folder; that run saves the passing roof's document and
// prints the reason (see main).
void TestRunDocument::savingNeedsTheDocumentsFaces_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QString>("failure");
    const QString liberation = QStringLiteral("Liberation Sans");
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    QTest::newRow("both") << QStringList{ liberation, dejaVu } << QString();
    QTest::newRow("none") << QStringList{}
                          << QStringLiteral("Не найдены шрифты документа: Liberation Sans и DejaVu "
                                            "Sans (знаки ✓ и ✗).");
    QTest::newRow("no marks") << QStringList{ liberation }
                              << QStringLiteral(
                                         "Не найден шрифт документа: DejaVu Sans (знаки ✓ и ✗).");
    QTest::newRow("no text") << QStringList{ dejaVu }
                             << QStringLiteral("Не найден шрифт документа: Liberation Sans.");
}

void TestRunDocument::savingNeedsTheDocumentsFaces()
{
    QFETCH(QStringList, families);
    QFETCH(QString, failure);
    QTemporaryDir fonts;
    const QDir faces(fonts.filePath(QStringLiteral("faces")));
    QVERIFY(faces.mkpath(QStringLiteral(".")));
    for (const QString &family : families)
        for (const QString &style : { QString(), QStringLiteral(":bold") }) {
            const QStringList found = RunTool("fc-match",
                                              { QStringLiteral("-f"),
                                                QStringLiteral("%{family}\n%{file}"),
                                                family + style })
                                              .split(QLatin1Char('\n'));
            if (found.size() != 2 || !found[0].contains(family))
                QSKIP("Liberation Sans and DejaVu Sans must be installed to copy them");
            QVERIFY(QFile::copy(found[1], faces.filePath(QFileInfo(found[1]).fileName())));
        }
    const QString configuration = fonts.filePath(QStringLiteral("fonts.conf"));
    {
        QFile file(configuration);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>")
                           .arg(faces.path(), fonts.filePath(QStringLiteral("cache")))
                           .toUtf8());
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("крыша.pdf"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), configuration);
    environment.insert(QStringLiteral("MORVALET_TEST_SAVE_DOCUMENT"), path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), failure);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    if (failure.isEmpty()) {
        QVERIFY(written.readAll().startsWith("%PDF-1.4"));
        QVERIFY(RunTool("pdftotext", { path, QStringLiteral("-") }).contains(QStringLiteral("✓")));
    } else {
        QCOMPARE(written.readAll(), QByteArray("old content"));
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{ QStringLiteral("крыша.pdf") });
}

// Fonts need the application object; the offscreen platform needs no display.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    // Run again by savingNeedsTheDocumentsFaces: saves the passing roof's document where told and
    // prints the reason, without the tests.
    if (const QString path = qEnvironmentVariable("MORVALET_TEST_SAVE_DOCUMENT"); !path.isEmpty()) {
        const QString failure = SaveRunDocumentPdf(path, SourceOf(PassingRoof()), kMoment);
        std::fputs(failure.toUtf8().constData(), stdout);
        return 0;
    }
    TestRunDocument test;
    return QTest::qExec(&test, argc, argv);
}

#include "RunDocumentTest.moc"
