#include "run/CalculationWorking.h"

#include "calc/Calculation.h"
#include "calc/NumberFormat.h"
#include "run/RunDocumentContent.h"
#include "tests/calc/DefaultInput.h"
#include "tests/run/RecordOf.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The step whose formula starts with the given symbol and "=", e.g. "Mр = ".
const TWorkingStep &StepOf(const std::vector<TWorkingSection> &working, std::string_view start)
{
    for (const TWorkingSection &section : working) {
        for (const TWorkingStep &step : section.Steps) {
            if (std::string_view(step.Formula).starts_with(start))
                return step;
        }
    }
    throw std::runtime_error("no step " + std::string(start));
}

// The number a result starts with, without its unit.
std::string ResultNumber(const TWorkingStep &step)
{
    return step.Result.substr(0, step.Result.find(' '));
}

// The example file of given loads: spans 4.2 and 3.1 m at 35°, rafter 100 × 225 mm, loads 380
// and 260 kg/m, written with a point.
TRafterInput GivenLoadsInput()
{
    TRafterInput input = DefaultInput('.');
    input.UseGivenLoads = true;
    input.TextA = "4.2";
    input.TextB = "3.1";
    input.TextSlope = "35";
    input.TextRafterWidth = "100";
    input.TextRafterHeight = "225";
    input.TextGivenDesign = "380";
    input.TextGivenNormative = "260";
    return input;
}

// A short span A and a long span В: span В's deflection is the larger.
TRafterInput SpanBGovernsInput()
{
    TRafterInput input = DefaultInput();
    input.TextA = "2,35";
    input.TextB = "4,17";
    input.TextRafterSpacing = "870";
    input.TextRafterWidth = "125";
    input.TextRafterHeight = "175";
    input.GradeText = "1";
    return input;
}

TEST(ComposeCalculationWorking, ShowsTheDefaultRunStepByStep)
{
    const auto working = ComposeCalculationWorking(RecordOf(DefaultInput(), ','));
    ASSERT_EQ(working.size(), 4u);
    EXPECT_EQ(working[0].Title, "Нагрузки");
    EXPECT_EQ(working[1].Title, "Балка на трех опорах");
    EXPECT_EQ(working[2].Title, "Прочность над средней опорой");
    EXPECT_EQ(working[3].Title, "Прогиб");

    const TWorkingStep &cosine = StepOf(working, "cos α");
    EXPECT_EQ(cosine.Substituted, "cos 30°");
    EXPECT_EQ(cosine.Result, "0,8660");

    const TWorkingStep &snow = StepOf(working, "μ = ");
    EXPECT_EQ(snow.Formula, "μ = 1 − (α − 25) / 35");
    EXPECT_EQ(snow.Substituted, "1 − (30 − 25) / 35");
    EXPECT_EQ(snow.Result, "0,857");
    EXPECT_EQ(StepOf(working, "S' = ").Substituted, "120 · 1,25");
    EXPECT_EQ(StepOf(working, "Sр = ").Substituted, "154,29 · 1,6");

    // The table's lengths 3,46 and 2,31 would give 241,2: the formula needs more of them.
    const TWorkingStep &moment = StepOf(working, "Mр = ");
    EXPECT_EQ(moment.Formula, "Mр = (LА³ + LВ³) · q⊥р / (8 · (LА + LВ))");
    EXPECT_EQ(moment.Substituted, "(3,4641³ + 2,3094³) · 207,13 / (8 · (3,4641 + 2,3094))");
    EXPECT_EQ(moment.Result, "241,7 кг·м");
    EXPECT_EQ(StepOf(working, "LА = ").Result, "3,46 м");

    const TWorkingStep &stress = StepOf(working, "σ = ");
    EXPECT_EQ(stress.Substituted, "10 · 241,7 / 187,5");
    EXPECT_EQ(stress.Result, "12,89 МПа");
    const TWorkingStep &strength = StepOf(working, "σ ≥ fmd");
    EXPECT_EQ(strength.Substituted, "12,89 ≥ 10,4");
    EXPECT_EQ(strength.Result, "прочность не обеспечена");
    EXPECT_EQ(StepOf(working, "W = ").Substituted, "5 · 15² / 6");
    EXPECT_EQ(StepOf(working, "fm ").Formula,
              "fm по таблице (сорт 2, сечение 50 × 150 мм, прочие сечения)");

    EXPECT_EQ(StepOf(working, "P = ").Formula, "P = q⊥н · LА / 2");
    EXPECT_EQ(StepOf(working, "f = ").Result, "14,4 мм");
    EXPECT_EQ(StepOf(working, "fпред = ").Substituted, "3464,1 / 200");
    EXPECT_EQ(StepOf(working, "fпред = ").Result, "17,3 мм");
    const TWorkingStep &deflection = StepOf(working, "f < fпред");
    EXPECT_EQ(deflection.Substituted, "14,4 < 17,3");
    EXPECT_EQ(deflection.Result, "прогиб допустим");

    // Each form on its line: a chain of equal values, a verdict, an equation and its root.
    EXPECT_EQ(WorkingLine(moment),
              "Mр = (LА³ + LВ³) · q⊥р / (8 · (LА + LВ)) = (3,4641³ + 2,3094³) · "
              "207,13 / (8 · (3,4641 + 2,3094)) = 241,7 кг·м");
    EXPECT_EQ(WorkingLine(strength), "σ ≥ fmd: 12,89 ≥ 10,4 → прочность не обеспечена");
    const TWorkingStep &root = StepOf(working, "−q⊥н / 6");
    EXPECT_EQ(root.Form, TWorkingForm::Equation);
    const std::string rootLine = WorkingLine(root);
    EXPECT_EQ(rootLine.substr(rootLine.size() - std::string(" = 0 → x0 = 1,553 м").size()),
              " = 0 → x0 = 1,553 м")
            << rootLine;
    EXPECT_EQ(WorkingLine(StepOf(working, "fm ")),
              "fm по таблице (сорт 2, сечение 50 × 150 мм, прочие сечения) = 13,0 МПа");
}

TEST(ComposeCalculationWorking, StartsGivenLoadsFromTheLoadsAsGiven)
{
    const auto working = ComposeCalculationWorking(RecordOf(GivenLoadsInput(), '.'));
    const std::vector<TWorkingStep> &loads = working.at(0).Steps;
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[0].Formula, "qр (задана)");
    EXPECT_EQ(loads[0].Substituted, "");
    EXPECT_EQ(loads[0].Result, "380.00 кг/м");
    EXPECT_EQ(loads[1].Formula, "qн (задана)");
    EXPECT_EQ(loads[1].Result, "260.00 кг/м");
    EXPECT_EQ(loads[2].Substituted, "cos 35°");
    EXPECT_EQ(loads[2].Result, "0.8192");

    EXPECT_EQ(StepOf(working, "q⊥р = ").Substituted, "380.00 · 0.81915 · 0.81915");
    EXPECT_EQ(StepOf(working, "Mр = ").Substituted,
              "(5.1273³ + 3.7844³) · 254.98 / (8 · (5.1273 + 3.7844))");
    EXPECT_EQ(StepOf(working, "Mр = ").Result, "675.9 кг·м");
    EXPECT_EQ(StepOf(working, "σ = ").Substituted, "10 · 675.9 / 843.8");
    EXPECT_EQ(StepOf(working, "σ < fmd").Substituted, "8.01 < 10.4");
    EXPECT_EQ(StepOf(working, "σ < fmd").Result, "прочность обеспечена");
    EXPECT_EQ(StepOf(working, "f = ").Result, "12.8 мм");
    for (const TWorkingSection &section : working) {
        for (const TWorkingStep &step : section.Steps) {
            SCOPED_TRACE(step.Formula);
            EXPECT_EQ((step.Substituted + step.Result).find(','), std::string::npos);
        }
    }
}

TEST(ComposeCalculationWorking, WorksTheDeflectionOfTheGoverningSpan)
{
    const TRunRecord record = RecordOf(SpanBGovernsInput(), ',');
    ASSERT_EQ(record.Results.Beam.GoverningSpanLabel, "(пролет Б)");
    const auto working = ComposeCalculationWorking(record);
    // The report's label is "(пролет Б)"; the working names the span as the window does.
    EXPECT_EQ(StepOf(working, "P = ").Caption,
              "Пролет с наибольшим прогибом — пролет В: реакция как у простой балки");
    EXPECT_EQ(StepOf(working, "P = ").Formula, "P = q⊥н · LВ / 2");
    EXPECT_EQ(StepOf(working, "P = ").Substituted, "106,93 · 4,815 / 2");
    EXPECT_EQ(StepOf(working, "E·I·y = ").Formula,
              "E·I·y = P · x0³ / 6 − q⊥н · x0⁴ / 24 − Mн · x0³ / (6 · LВ) + C · x0");
    EXPECT_EQ(StepOf(working, "fпред = ").Substituted, "4815,1 / 200");
    EXPECT_EQ(StepOf(working, "fm ").Formula,
              "fm по таблице (сорт 1, сечение 125 × 175 мм, "
              "110 мм ≤ b ≤ 130 мм, 110 мм ≤ h ≤ 500 мм)");
    EXPECT_EQ(StepOf(working, "W = ").Substituted, "12,5 · 17,5² / 6");
}

// The default run with each of the snow coefficient's branches and the band factor in and out.
TEST(ComposeCalculationWorking, TakesTheSnowRuleThatTheSlopeFalls)
{
    struct TCase {
        const char *Slope;
        const char *SnowFormula, *SnowSubstituted, *SnowResult;
        const char *BandSubstituted, *BandResult;
    };
    const TCase cases[] = {
        { "10", "μ = 1", "1", "1,000", "120", "120,00 кг/м²" },
        { "22", "μ = 1", "1", "1,000", "120 · 1,25", "150,00 кг/м²" },
        { "45", "μ = 1 − (α − 25) / 35", "1 − (45 − 25) / 35", "0,429", "120", "120,00 кг/м²" },
        { "65", "μ = 0", "0", "0,000", "120", "120,00 кг/м²" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Slope);
        TRafterInput input = DefaultInput();
        input.TextSlope = c.Slope;
        const auto working = ComposeCalculationWorking(RecordOf(input, ','));
        const TWorkingStep &snow = StepOf(working, "μ = ");
        EXPECT_EQ(snow.Formula, c.SnowFormula);
        EXPECT_EQ(snow.Substituted, c.SnowSubstituted);
        EXPECT_EQ(snow.Result, c.SnowResult);
        const TWorkingStep &band = StepOf(working, "S' = ");
        EXPECT_EQ(band.Substituted, c.BandSubstituted);
        EXPECT_EQ(band.Result, c.BandResult);
    }
}

// Inputs of every kind the working takes apart: both modes and separators, the examples, the
// snow rule's slopes, a failing section, equal spans and spans that make span В govern.
std::vector<std::pair<const char *, TRunRecord>> Runs()
{
    std::vector<std::pair<const char *, TRunRecord>> runs;
    const auto add = [&runs](const char *name, const TRafterInput &input, char separator) {
        runs.emplace_back(name, RecordOf(input, separator));
    };
    add("default", DefaultInput(), ',');
    add("default with a point", DefaultInput('.'), '.');
    add("given loads", GivenLoadsInput(), '.');
    TRafterInput given = GivenLoadsInput();
    given.TextGivenDesign = "173.37";
    given.TextGivenNormative = "121.9";
    given.TextSlope = "17.5";
    add("given loads with decimals", given, '.');

    TRafterInput passing = DefaultInput();
    passing.TextRafterWidth = "75";
    passing.TextRafterHeight = "200";
    add("passing roof", passing, ',');
    TRafterInput failing = DefaultInput();
    failing.TextA = "5,5";
    failing.TextB = "4";
    failing.TextSlope = "25";
    failing.TextRafterSpacing = "1000";
    failing.TextBattenHeight = "25";
    failing.TextBattenSpacing = "300";
    failing.TextRoofing = "45";
    failing.TextSnow = "180";
    failing.TextSnowFactor = "1,4";
    failing.GradeText = "3";
    add("failing roof", failing, ',');

    for (const char *slope : { "10", "22", "27", "45", "65" }) {
        TRafterInput input = DefaultInput();
        input.TextSlope = slope;
        add(slope, input, ',');
    }
    TRafterInput small = DefaultInput();
    small.TextRafterWidth = "40";
    small.TextRafterHeight = "95";
    add("failing section", small, ',');
    TRafterInput equal = DefaultInput();
    equal.TextB = "3";
    add("equal spans", equal, ',');
    add("span В governs", SpanBGovernsInput(), ',');
    TRafterInput wide = DefaultInput();
    wide.TextRafterWidth = "150";
    wide.TextRafterHeight = "275";
    wide.TextA = "6,8";
    wide.TextSlope = "33,3";
    add("wide section", wide, ',');
    return runs;
}

// A pocket calculator over a step's numbers: the run's decimal separator, + − · / and brackets,
// the powers ² ³ ⁴, a minus before a number or a bracket (ASCII from a number, U+2212 as the
// operator) and the cosine of degrees, "cos 30°". Worked in long double, left to right.
class TPocketCalculator
{
public:
    TPocketCalculator(std::string_view text, char separator)
        : text_(text), separator_(separator) { }

    long double Value()
    {
        const long double value = Sum();
        SkipBlanks();
        if (at_ != text_.size())
            Fail();
        return value;
    }

private:
    [[noreturn]] void Fail() const
    {
        throw std::runtime_error("cannot read \"" + std::string(text_) + "\" at "
                                 + std::to_string(at_));
    }

    void SkipBlanks()
    {
        while (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
    }

    bool Take(std::string_view token)
    {
        SkipBlanks();
        if (!text_.substr(at_).starts_with(token))
            return false;
        at_ += token.size();
        return true;
    }

    long double Sum()
    {
        long double value = Product();
        for (;;) {
            if (Take("+"))
                value += Product();
            else if (Take("−"))
                value -= Product();
            else
                return value;
        }
    }

    long double Product()
    {
        long double value = Signed();
        for (;;) {
            if (Take("·"))
                value *= Signed();
            else if (Take("/"))
                value /= Signed();
            else
                return value;
        }
    }

    long double Signed()
    {
        if (Take("−") || Take("-"))
            return -Signed();
        return Power();
    }

    long double Power()
    {
        long double value = Primary();
        for (;;) {
            if (Take("²"))
                value = value * value;
            else if (Take("³"))
                value = value * value * value;
            else if (Take("⁴"))
                value = value * value * value * value;
            else
                return value;
        }
    }

    long double Primary()
    {
        if (Take("(")) {
            const long double value = Sum();
            if (!Take(")"))
                Fail();
            return value;
        }
        if (Take("cos")) {
            const long double degrees = Signed();
            if (!Take("°"))
                Fail();
            return std::cos(degrees * std::numbers::pi_v<long double> / 180);
        }
        return Number();
    }

    long double Number()
    {
        SkipBlanks();
        std::string digits;
        while (at_ < text_.size()
               && (std::isdigit(static_cast<unsigned char>(text_[at_]))
                   || text_[at_] == separator_)) {
            digits += text_[at_] == separator_ ? '.' : text_[at_];
            ++at_;
        }
        if (digits.empty())
            Fail();
        return std::stold(digits);
    }

    std::string_view text_;
    char separator_;
    std::size_t at_ = 0;
};

// The verdict's comparison, "a < b" or "a ≥ b", holds for its numbers as shown.
void ExpectComparisonHolds(const TWorkingStep &step, char separator)
{
    for (const std::string_view sign : { " < ", " ≥ " }) {
        const std::size_t at = step.Substituted.find(sign);
        if (at == std::string::npos)
            continue;
        const std::string_view text = step.Substituted;
        const long double left = TPocketCalculator(text.substr(0, at), separator).Value();
        const long double right
                = TPocketCalculator(text.substr(at + sign.size()), separator).Value();
        EXPECT_EQ(left < right, sign == " < ") << step.Substituted;
        return;
    }
    ADD_FAILURE() << "no comparison in " << step.Substituted;
}

// The decimals of a shown number.
int DecimalsOf(const std::string &number, char separator)
{
    const std::size_t point = number.find(separator);
    return point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
}

// An equation "... x³ ... x² ... = 0" solved for the result: with its numbers as shown it changes
// sign within one last digit of the root shown.
void ExpectRootShown(const TWorkingStep &step, char separator)
{
    const std::size_t equals = step.Substituted.find(" = 0");
    ASSERT_NE(equals, std::string::npos) << step.Substituted;
    const std::string root = ResultNumber(step);
    const int decimals = DecimalsOf(root, separator);
    const long double shown = TPocketCalculator(root, separator).Value();
    const long double unit = std::pow(10.0L, -decimals);
    const auto at = [&](long double x) {
        std::string left = step.Substituted.substr(0, equals);
        for (std::size_t i = left.find('x'); i != std::string::npos; i = left.find('x', i))
            left.replace(i, 1, "(" + ShownNumber(x, decimals + 1, separator) + ")");
        return TPocketCalculator(left, separator).Value();
    };
    EXPECT_LE(at(shown - unit) * at(shown + unit), 0) << "x0 = " << root;
}

// The property that makes the working worth reading: the numbers put into each formula give its
// result to the last digit shown. Steps with nothing put in (a value given) are passed over; the
// equation whose root is the result must have its root there, and a verdict's comparison must
// hold for the numbers it shows.
TEST(ComposeCalculationWorking, ItsNumbersGiveEachResultToItsLastDigit)
{
    for (const auto &[name, record] : Runs()) {
        SCOPED_TRACE(name);
        const char separator = record.DecimalSeparator;
        int worked = 0, solved = 0, compared = 0;
        for (const TWorkingSection &section : ComposeCalculationWorking(record)) {
            for (const TWorkingStep &step : section.Steps) {
                SCOPED_TRACE(step.Formula + " | " + step.Substituted);
                if (step.Substituted.empty())
                    continue;
                if (step.Substituted.find('=') != std::string::npos) {
                    ExpectRootShown(step, separator);
                    ++solved;
                    continue;
                }
                const std::string number = ResultNumber(step);
                if (number.empty() || !(std::isdigit(static_cast<unsigned char>(number.back())))) {
                    ExpectComparisonHolds(step, separator);
                    ++compared;
                    continue;
                }
                const long double value = TPocketCalculator(step.Substituted, separator).Value();
                EXPECT_EQ(ShownNumber(value, DecimalsOf(number, separator), separator), number);
                ++worked;
            }
        }
        EXPECT_EQ(worked, record.Input.UseGivenLoads ? 17 : 29);
        EXPECT_EQ(solved, 1);
        EXPECT_EQ(compared, 2);
    }
}

// The same working with the tables' own digits put in misses some results: the property above
// would catch a working that took too few.
TEST(ComposeCalculationWorking, TheTablesDigitsAloneWouldMissTheMoment)
{
    EXPECT_EQ(ShownNumber(TPocketCalculator("(3,46³ + 2,31³) · 207,13 / (8 · (3,46 + 2,31))", ',')
                                  .Value(),
                          1, ','),
              "241,2");
}

// A step names its quantity as the document's table does, its own note after the caption.
TEST(ComposeCalculationWorking, NamesEachQuantityAsTheDocumentsTablesDo)
{
    const TRunRecord record = RecordOf(DefaultInput(), ',');
    const auto working = ComposeCalculationWorking(record);
    const TRunDocumentContent document = ComposeRunDocument(record, "17.12.2026 12:00");
    const auto &loads = document.Loads.Rows;
    const auto &beam = document.Beam.Rows;
    const std::pair<const char *, std::string> named[] = {
        { "gн = ", loads.at(0).at(0) },
        { "gр = ", loads.at(0).at(0) },
        { "gобр.н = ", loads.at(1).at(0) },
        { "gкр.р = ", loads.at(2).at(0) },
        { "Sн = ", loads.at(3).at(0) },
        { "μ = ", document.Snow.Rows.at(0).at(0) },
        { "S' = ", document.Snow.Rows.at(1).at(0) },
        { "LА = ", beam.at(0).at(0) },
        { "LВ = ", beam.at(1).at(0) },
        { "q⊥р = ", beam.at(2).at(0) },
        { "q⊥н = ", beam.at(3).at(0) },
        { "Mр = ", beam.at(4).at(0) },
        { "Mн = ", beam.at(5).at(0) },
        { "f = ", document.Section.Rows.at(8).at(0) },
    };
    for (const auto &[symbol, caption] : named)
        EXPECT_TRUE(StepOf(working, symbol).Caption.starts_with(caption))
                << symbol << " | " << StepOf(working, symbol).Caption << " | " << caption;
    // Where the table writes the symbol after the caption, the working writes the caption alone.
    for (const auto &[symbol, row] :
         { std::pair{ "W = ", 1 }, std::pair{ "I = ", 2 }, std::pair{ "σ = ", 5 } }) {
        const std::string &caption = document.Section.Rows.at(row).at(0);
        EXPECT_TRUE(
                StepOf(working, symbol).Caption.starts_with(caption.substr(0, caption.rfind(' '))))
                << caption;
    }
}

// Each result reads as the document's tables and the report give the same quantity.
TEST(ComposeCalculationWorking, ItsResultsAreTheDocumentsNumbers)
{
    for (const auto &[name, record] : Runs()) {
        SCOPED_TRACE(name);
        const auto working = ComposeCalculationWorking(record);
        const TRunDocumentContent document = ComposeRunDocument(record, "17.12.2026 12:00");
        const auto result = [&working](std::string_view symbol) {
            return ResultNumber(StepOf(working, symbol));
        };
        const auto &loads = document.Loads.Rows;
        if (record.Input.UseGivenLoads) {
            EXPECT_EQ(ResultNumber(working[0].Steps.at(0)), loads.at(0).at(1));
            EXPECT_EQ(ResultNumber(working[0].Steps.at(1)), loads.at(1).at(1));
        } else {
            const char *const normative[] = { "gн = ", "gобр.н = ", "gкр.н = ", "Sн = ", "qн = " };
            const char *const design[] = { "gр = ", "gобр.р = ", "gкр.р = ", "Sр = ", "qр = " };
            for (std::size_t row = 0; row < 5; ++row) {
                EXPECT_EQ(result(normative[row]), loads.at(row).at(1));
                EXPECT_EQ(result(design[row]), loads.at(row).at(3));
            }
            EXPECT_EQ(result("μ = "), document.Snow.Rows.at(0).at(1));
            EXPECT_EQ(result("S' = "), document.Snow.Rows.at(1).at(1));
            EXPECT_EQ(result("cos α"), document.Snow.Rows.at(2).at(1));
        }
        const auto &beam = document.Beam.Rows;
        const char *const beamSymbols[]
                = { "LА = ", "LВ = ", "q⊥р = ", "q⊥н = ", "Mр = ", "Mн = " };
        for (std::size_t row = 0; row < 6; ++row)
            EXPECT_EQ(result(beamSymbols[row]), beam.at(row).at(1));
        EXPECT_EQ(result("f = "), beam.at(8).at(1));

        const auto &section = document.Section.Rows;
        const std::pair<const char *, std::size_t> sectionRows[] = {
            { "W = ", 1 }, { "I = ", 2 },     { "fm ", 3 },  { "fmd = ", 4 },
            { "σ = ", 5 }, { "Mпред = ", 7 }, { "f = ", 8 }, { "fпред = ", 9 },
        };
        for (const auto &[symbol, row] : sectionRows)
            EXPECT_EQ(result(symbol), section.at(row).at(1)) << symbol;

        // And as the report writes them.
        const auto &report = record.ReportLines;
        ASSERT_EQ(report.size(), 10u);
        EXPECT_TRUE(report[3].Text.starts_with("Максимальный момент " + result("Mр = ")
                                               + " кг*м. Несущая способность " + result("Mпред = ")
                                               + " кг*м."));
        EXPECT_TRUE(report[4].Text.starts_with("Максимальный прогиб " + result("f = ") + " мм"));
        EXPECT_TRUE(report[4].Text.ends_with("Допустимый прогиб " + result("fпред = ") + " мм."));
        EXPECT_EQ(report[7].Text, "Момент сопротивления сечения W = " + result("W = ") + " см3.");
        EXPECT_EQ(report[8].Text, "Момент инерции сечения I = " + result("I = ") + " см4.");
        EXPECT_EQ(report[9].Text,
                  "Расчетное сопротивление на изгиб fmd = " + result("fmd = ") + " МПа.");
    }
}

} // namespace
