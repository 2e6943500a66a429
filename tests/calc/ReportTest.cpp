/*
 * Checks the ten-line report and the percentages shown with it. The worked example runs the whole
 * chain: the input is parsed, its loads collected, the beam analysed, the section checked, and the
 * check and beam composed into lines. The colour test skips that chain and fills in a
 * TSectionCheck and TBeamResult by hand, so each verdict pair can be forced. The last tests tie
 * OverloadPercent and ShownReserve to the values and the text the report uses.
 */
#include "calc/Report.h"

#include "TestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ComposeReport, DefaultInputReadsAsTheWorkedReport)
{
    // The same separator goes into the input texts, the parser and the report, so both runs must
    // agree in every number.
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        const TRafterInput input = DefaultInput(separator);
        const TRafterParameters parameters = ParseInput(input, separator);
        const TBeamResult beam = AnalyseBeam(parameters, CollectLoads(parameters));
        const TSectionCheck check = CheckSection(
                ReadSectionSize(input.TextRafterWidth, input.TextRafterHeight), "2", beam);
        // Replaces each comma, so only texts whose commas are all decimal separators may pass
        // through it.
        const auto n = [separator](std::string text) {
            for (char &c : text) {
                if (c == ',')
                    c = separator;
            }
            return text;
        };
        // For the 50 × 150 section W = 50 × 150² / 6 = 187500 mm³ = 187,5 cm³ and I = 50 × 150³ /
        // 12 = 14062500 mm⁴ = 1406,25 cm⁴, shown as 1406,3. The deflection line is red although
        // 14,4 is within 17,3: it carries the colour of the failed moment line above it.
        const std::vector<TReportLine> expected = {
            { "Прочность не обеспечена.", clRed, true },
            { "По прогибам сечение проходит.", clGreen, true },
            { "", clGreen, true },
            { n("Максимальный момент 241,7 кг*м. Несущая способность 195,0 кг*м."), clRed, true },
            { n("Максимальный прогиб 14,4 мм (пролет А). Допустимый прогиб 17,3 мм."), clRed,
              true },
            { "", clRed, true },
            { "Расчетные параметры.", clRed, true },
            { n("Момент сопротивления сечения W = 187,5 см3."), clRed, true },
            { n("Момент инерции сечения I = 1406,3 см4."), clRed, true },
            { n("Расчетное сопротивление на изгиб fmd = 10,4 МПа."), clRed, true },
        };
        const std::vector<TReportLine> lines = ComposeReport(check, beam, separator);
        // Stops the test on a different line count, as the loop indexes both vectors by the same
        // i.
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(lines[i].Text, expected[i].Text);
            EXPECT_EQ(lines[i].Colour, expected[i].Colour);
            EXPECT_EQ(lines[i].Bold, expected[i].Bold);
        }
    }
}

struct TColourCase {
    const char *Name;
    bool StrengthOk, DeflectionOk;
    TColor Line1, Line2, Line3, Line4, Line5, Rest;
};

class ComposeReportColours : public testing::TestWithParam<TColourCase>
{
};

TEST_P(ComposeReportColours, CarryFromLineToLine)
{
    const TColourCase &row = GetParam();
    // Only the verdicts, the reserve and the span label are set; the expected 0,0 figures rest on
    // the other values being zero by default.
    TSectionCheck check;
    check.StrengthOk = row.StrengthOk;
    check.DeflectionOk = row.DeflectionOk;
    // A fraction, not a percentage: the report shows it as 80,00%.
    check.Reserve = 0.8f;
    TBeamResult beam;
    beam.GoverningSpanLabel = "(пролет Б)";
    const std::vector<TReportLine> lines = ComposeReport(check, beam, ',');
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].Colour, row.Line1);
    EXPECT_EQ(lines[1].Colour, row.Line2);
    EXPECT_EQ(lines[2].Colour, row.Line3);
    EXPECT_EQ(lines[3].Colour, row.Line4);
    EXPECT_EQ(lines[4].Colour, row.Line5);
    for (std::size_t i = 5; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].Colour, row.Rest) << "line " << i + 1;
    for (const TReportLine &line : lines)
        EXPECT_TRUE(line.Bold);
    EXPECT_EQ(lines[0].Text, row.StrengthOk ? "Прочность обеспечена." : "Прочность не обеспечена.");
    EXPECT_EQ(lines[1].Text,
              row.DeflectionOk ? "По прогибам сечение проходит."
                               : "По прогибам сечение не проходит.");
    // The reserve is set in all four cases, yet it is written only when strength holds.
    EXPECT_EQ(lines[3].Text,
              row.StrengthOk
                      ? "Максимальный момент 0,0 кг*м. Несущая способность 0,0 кг*м. Запас 80,00%."
                      : "Максимальный момент 0,0 кг*м. Несущая способность 0,0 кг*м.");
    EXPECT_EQ(lines[4].Text, "Максимальный прогиб 0,0 мм (пролет Б). Допустимый прогиб 0,0 мм.");
}

INSTANTIATE_TEST_SUITE_P(Verdicts, ComposeReportColours,
                         testing::Values(TColourCase{ "BothPass", true, true, clGreen, clGreen,
                                                      clGreen, clGreen, clGreen, clGreen },
                                         TColourCase{ "StrengthFails", false, true, clRed, clGreen,
                                                      clGreen, clRed, clRed, clRed },
                                         TColourCase{ "DeflectionFails", true, false, clGreen,
                                                      clRed, clRed, clRed, clRed, clRed },
                                         TColourCase{ "BothFail", false, false, clRed, clRed, clRed,
                                                      clRed, clRed, clRed }),
                         [](const auto &info) { return std::string(info.param.Name); });

// The overload of a section that fails strength, and none where strength holds or no capacity
// can be formed. The worked example (50 × 150, grade 2) by hand: M = 241,654 kg·m (the report
// shows 241,7), Mпред = 195,000 kg·m; (241,654 / 195,000 − 1) × 100 = 23,925 → 23,93. From the
// report's rounded numbers it would be 23,95: the overload, like the reserve, is formed from the
// run's own values.
TEST(OverloadPercent, IsTheMomentOverTheCapacityLessOneInPerCent)
{
    const TRafterInput input = DefaultInput(',');
    const TRafterParameters parameters = ParseInput(input, ',');
    const TBeamResult beam = AnalyseBeam(parameters, CollectLoads(parameters));
    const TSectionCheck check = CheckSection(
            ReadSectionSize(input.TextRafterWidth, input.TextRafterHeight), "2", beam);
    // An overload exists only for a failed section, so the example must fail before the rest means
    // anything.
    ASSERT_FALSE(check.StrengthOk);
    const std::optional<float> overload = OverloadPercent(check, beam);
    ASSERT_TRUE(overload.has_value());
    // Formed in Extended in the order of the formula, rounded once.
    const float expected = static_cast<float>(
            (static_cast<Extended>(beam.DesignSupportMoment) / check.BearingCapacity - 1) * 100);
    // Exact equality works only while OverloadPercent computes in the same order and precision and
    // rounds to single once, at the end.
    EXPECT_EQ(*overload, expected);
    EXPECT_EQ(ShownOverload(*overload, ','), "23,93");
    EXPECT_EQ(ShownOverload(*overload, '.'), "23.93");

    struct TCase {
        const char *Name;
        bool StrengthOk;
        Extended Capacity;
        float Moment;
        std::optional<float> Overload;
    };
    // By the formula, 200 / 100 − 1 gives 100% and 201 / 200 − 1 gives 0,5%. The strength flag
    // alone rules out the third row, which would otherwise come to −50%. A zero capacity cannot be
    // divided by, and 1e30 / 1e-38 × 100 = 1e70 is far above the largest single, about 3.4e38;
    // both give no value instead of an error.
    const TCase cases[] = {
        { "double the capacity", false, 100, 200, 100.0f },
        { "just over the capacity", false, 200, 201, 0.5f },
        { "strength holds: the reserve tells", true, 100, 50, std::nullopt },
        { "no capacity (an unknown grade)", false, 0, 200, std::nullopt },
        { "a capacity no single share holds", false, static_cast<Extended>(1e-38), 1e30f,
          std::nullopt },
    };
    for (const TCase &row : cases) {
        SCOPED_TRACE(row.Name);
        TSectionCheck made;
        made.StrengthOk = row.StrengthOk;
        made.BearingCapacity = row.Capacity;
        TBeamResult moment;
        moment.DesignSupportMoment = row.Moment;
        EXPECT_EQ(OverloadPercent(made, moment), row.Overload);
    }
}

// The reserve's number is the report's moment line's, to its digits.
TEST(ShownReserve, IsTheReportsNumber)
{
    for (const float reserve : { 0.0122f, 0.14609f, 0.8f, 1.5f }) {
        SCOPED_TRACE(reserve);
        TSectionCheck check;
        // The moment line carries a reserve only when strength holds, so the search below depends
        // on this flag.
        check.StrengthOk = true;
        check.DeflectionOk = true;
        check.Reserve = reserve;
        const std::string line = ComposeReport(check, TBeamResult{}, ',')[3].Text;
        // The word before and the percent sign after pin the whole number; the bare digits "1,22"
        // would also be found inside "11,22".
        EXPECT_NE(line.find(" Запас " + ShownReserve(check, ',') + "%."), std::string::npos)
                << line;
    }
}

} // namespace
