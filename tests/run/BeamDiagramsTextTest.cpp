#include "run/BeamDiagramsText.h"

#include "calc/Calculation.h"
#include "calc/NumberFormat.h"
#include "run/RunRecord.h"
#include "tests/calc/DefaultInput.h"
#include "tests/run/DefaultDiagramLines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// The diagrams told in words: the lines the diagrams window lists under its picture. The lines
// expected below were worked out once and are written down with a decimal comma.

namespace {

TBeamDiagrams DiagramsOf(const TRafterInput &input, char separator)
{
    TCalculationOutcome outcome = RunCalculation(input, separator);
    EXPECT_TRUE(outcome.Completed) << outcome.FieldMessage;
    const TRunRecord record = MakeRunRecord(input, separator, std::move(outcome), {},
                                            TRecordDiagrams::Computed, TRecordRanges::Computed);
    EXPECT_TRUE(record.Diagrams) << record.DiagramsFailure;
    return record.Diagrams ? *record.Diagrams : TBeamDiagrams{};
}

std::vector<std::string> Texts(const std::vector<TDiagramTextLine> &lines)
{
    std::vector<std::string> texts;
    for (const TDiagramTextLine &line : lines)
        texts.push_back(line.Text);
    return texts;
}

// text with each decimal comma (a comma between two digits) written as separator.
std::string WithSeparator(std::string text, char separator)
{
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == ',' && std::isdigit(static_cast<unsigned char>(text[i - 1]))
            && std::isdigit(static_cast<unsigned char>(text[i + 1])))
            text[i] = separator;
    }
    return text;
}

const std::vector<std::string> kDefaultLines(std::begin(kDefaultDiagramLines),
                                             std::end(kDefaultDiagramLines));

TEST(DescribeBeamDiagrams, TellsTheDefaultInputInTheRunsSeparator)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        const TBeamDiagrams diagrams = DiagramsOf(DefaultInput(separator), separator);
        const std::vector<TDiagramTextLine> lines = DescribeBeamDiagrams(diagrams, separator);
        ASSERT_EQ(lines.size(), kDefaultLines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].Text, WithSeparator(kDefaultLines[i], separator)) << "line " << i;

        // Only the values a check judges carry its colour: the support moment fails, both
        // deflections pass.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            if (i == 6)
                EXPECT_EQ(lines[i].Colour, std::optional<TColor>(clRed));
            else if (i >= 10)
                EXPECT_EQ(lines[i].Colour, std::optional<TColor>(clGreen));
            else
                EXPECT_FALSE(lines[i].Colour);
        }
    }
}

// Each number of the new lines is the diagrams' own float as ShownNumber writes it, and stands in
// its line between a blank and its unit.
TEST(DescribeBeamDiagrams, WritesTheDiagramsOwnNumbers)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        const TBeamDiagrams d = DiagramsOf(DefaultInput(separator), separator);
        const std::vector<std::string> lines = Texts(DescribeBeamDiagrams(d, separator));
        ASSERT_EQ(lines.size(), 12u);
        const struct {
            const char *Name;
            Extended Value;
            int Digits;
            const char *Shown; // with a decimal comma
            std::size_t Line;
            const char *Unit;
        } cases[] = {
            { "horizontal A", d.HorizontalA, 2, "3,00", 0, " м" },
            { "horizontal B", d.HorizontalB, 2, "2,00", 0, " м" },
            { "along the slope A", d.LengthA, 2, "3,46", 0, " м" },
            { "along the slope B", d.LengthB, 2, "2,31", 0, " м" },
            { "design vertical A", d.DesignVerticalLoads.OuterA, 1, "333,7", 3, " кг" },
            { "design vertical middle", d.DesignVerticalLoads.Middle, 1, "891,8", 3, " кг" },
            { "design vertical B", d.DesignVerticalLoads.OuterB, 1, "155,3", 3, " кг" },
            { "design vertical total", d.DesignVerticalLoads.Total, 1, "1380,9", 3, " кг" },
            { "normative vertical A", d.NormativeVerticalLoads.OuterA, 1, "218,6", 4, " кг" },
            { "normative vertical middle", d.NormativeVerticalLoads.Middle, 1, "584,3", 4, " кг" },
            { "normative vertical B", d.NormativeVerticalLoads.OuterB, 1, "101,8", 4, " кг" },
            { "normative vertical total", d.NormativeVerticalLoads.Total, 1, "904,7", 4, " кг" },
            { "shear at A", d.SpanA.OuterShear, 1, "289,0", 9, " кг" },
            { "shear left of the middle", -d.SpanA.MiddleShear, 1, "428,5", 9, " кг" },
            { "shear right of the middle", d.SpanB.MiddleShear, 1, "343,8", 9, " кг" },
            { "shear at B", -d.SpanB.OuterShear, 1, "134,5", 9, " кг" },
            { "limit of span A", d.SpanA.AllowableDeflectionMm, 1, "17,3", 10, " мм (L/200)" },
            { "limit of span B", d.SpanB.AllowableDeflectionMm, 1, "11,5", 11, " мм (L/200)" },
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Name);
            const std::string shown = ShownNumber(c.Value, c.Digits, separator);
            EXPECT_EQ(shown, WithSeparator(c.Shown, separator));
            EXPECT_NE(lines[c.Line].find(" " + shown + c.Unit), std::string::npos) << lines[c.Line];
        }
    }
}

TEST(DescribeBeamDiagrams, VerticalLoadsAddUpToTheLoadOnTheHorizontalSpans)
{
    const TRafterInput input = DefaultInput();
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    const TBeamDiagrams d = DiagramsOf(input, ',');
    // q·(A + B) with the spans of 3 and 2 m: 276,18 · 5 and 180,94 · 5.
    const Extended horizontal = static_cast<Extended>(d.HorizontalA) + d.HorizontalB;
    EXPECT_EQ(ShownNumber(outcome.Results.Loads.DesignLoad * horizontal, 1, ','),
              ShownNumber(d.DesignVerticalLoads.Total, 1, ','));
    EXPECT_EQ(ShownNumber(outcome.Results.Loads.NormativeLoad * horizontal, 1, ','),
              ShownNumber(d.NormativeVerticalLoads.Total, 1, ','));
}

// A hand-made set of diagrams whose signs are those of a load that pushes the rafter down, with
// the values chosen to tell the faces apart.
TBeamDiagrams UsualSigns()
{
    TBeamDiagrams d;
    d.LengthA = 3;
    d.LengthB = 2;
    d.TotalLength = 5;
    d.HorizontalA = 2.5f;
    d.HorizontalB = 1.5f;
    d.DesignReactions = { 10, 20, 30, 60 };
    d.NormativeReactions = { 1, 2, 3, 6 };
    d.DesignVerticalLoads = { 11, 22, 33, 66 };
    d.NormativeVerticalLoads = { 1.25f, 2.5f, 3.75f, 7.5f };
    d.SupportMoment = { 3, 3, -5, 5 };
    d.SpanA.OuterShear = 1;
    d.SpanA.MiddleShear = -2;
    d.SpanB.MiddleShear = 3;
    d.SpanB.OuterShear = -4;
    return d;
}

TEST(DescribeBeamDiagrams, NamesEveryValueOfTheUnusualSign)
{
    TBeamDiagrams d = UsualSigns();
    std::vector<std::string> lines = Texts(DescribeBeamDiagrams(d, '.'));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0],
              "Длины пролетов по скату (по оси ноги): А 3.00 м (по горизонтали 2.50 м), В 2.00 м "
              "(по горизонтали 1.50 м).");
    EXPECT_EQ(lines[4],
              "Вертикальные нагрузки на опоры от нормативной нагрузки: крайняя опора пролета А "
              "1.3 кг, средняя опора 2.5 кг, крайняя опора пролета В 3.8 кг; всего 7.5 кг.");
    EXPECT_EQ(lines[9],
              "Поперечная сила от расчетной нагрузки у опор: у крайней опоры пролета А 1.0 кг, у "
              "средней опоры со стороны пролета А 2.0 кг и со стороны пролета В 3.0 кг, у "
              "крайней опоры пролета В 4.0 кг.");

    // Every sign turned: each support holds the rafter down, each face's shear has the other
    // sign; the numbers stay magnitudes, the total keeps its sign.
    d.DesignVerticalLoads = { -11, -22, -33, -66 };
    d.SpanA.OuterShear = -1;
    d.SpanA.MiddleShear = 2;
    d.SpanB.MiddleShear = -3;
    d.SpanB.OuterShear = 4;
    lines = Texts(DescribeBeamDiagrams(d, ','));
    EXPECT_EQ(lines[3],
              "Вертикальные нагрузки на опоры от расчетной нагрузки: крайняя опора пролета А "
              "11,0 кг (удерживает ногу от отрыва), средняя опора 22,0 кг (удерживает ногу от "
              "отрыва), крайняя опора пролета В 33,0 кг (удерживает ногу от отрыва); всего "
              "-66,0 кг.");
    EXPECT_EQ(lines[9],
              "Поперечная сила от расчетной нагрузки у опор: у крайней опоры пролета А 1,0 кг "
              "(обратного знака), у средней опоры со стороны пролета А 2,0 кг (обратного знака) "
              "и со стороны пролета В 3,0 кг (обратного знака), у крайней опоры пролета В 4,0 кг "
              "(обратного знака).");

    // A face without shear has no sign to name.
    d.SpanA.OuterShear = 0;
    d.SpanB.OuterShear = -0.0f;
    lines = Texts(DescribeBeamDiagrams(d, ','));
    EXPECT_NE(lines[9].find("у крайней опоры пролета А 0,0 кг, "), std::string::npos) << lines[9];
    EXPECT_NE(lines[9].find("у крайней опоры пролета В 0,0 кг."), std::string::npos) << lines[9];
}

TEST(DescribeBeamDiagrams, ASupportThatHoldsDownIsNamedInTheRunsLines)
{
    // Span B of 1.2 m: its outer support holds the rafter down, and the shear beside it turns.
    TRafterInput input = DefaultInput();
    input.TextB = "1,2";
    const TBeamDiagrams d = DiagramsOf(input, ',');
    ASSERT_LT(d.DesignVerticalLoads.OuterB, 0);
    ASSERT_GT(d.SpanB.OuterShear, 0);
    const std::vector<std::string> lines = Texts(DescribeBeamDiagrams(d, ','));
    const std::string held = "крайняя опора пролета В "
            + ShownNumber(-d.DesignVerticalLoads.OuterB, 1, ',')
            + " кг (удерживает ногу от отрыва); всего ";
    EXPECT_NE(lines[3].find(held), std::string::npos) << lines[3];
    EXPECT_NE(lines[9].find("у крайней опоры пролета В " + ShownNumber(d.SpanB.OuterShear, 1, ',')
                            + " кг (обратного знака)."),
              std::string::npos)
            << lines[9];
    // The other faces keep the usual signs.
    EXPECT_EQ(lines[9].find("(обратного знака),"), std::string::npos) << lines[9];
    EXPECT_EQ(lines[9].find("(обратного знака) и"), std::string::npos) << lines[9];
}

} // namespace

TEST(PictureCaptions, NameTheSpanWithItsLengthAlongTheSlope)
{
    EXPECT_EQ(SpanAlongSlopeText(0, 3.4641017f, ','), "Пролет А: 3,46 м по скату");
    EXPECT_EQ(SpanAlongSlopeText(1, 2.3094011f, '.'), "Пролет В: 2.31 м по скату");
    EXPECT_EQ(SpanAlongSlopeText(1, 1718.87f, ','), "Пролет В: 1718,87 м по скату");
}

TEST(PictureCaptions, GiveTheAngleWithTheFewestDecimalsThatKeepIt)
{
    const struct {
        float Degrees;
        char Separator;
        const char *Text;
    } cases[] = {
        { 30, ',', "α = 30°" },
        { 0, ',', "α = 0°" },
        { 22.5f, ',', "α = 22,5°" },
        { 20.1f, '.', "α = 20.1°" },
        { 89.9f, ',', "α = 89,9°" },
        { 25.25f, ',', "α = 25,25°" },
        // Seven digits at the most, as every number shown.
        { 12.345678f, ',', "α = 12,34568°" },
        { 1.0e-7f, ',', "α = 0,000000°" },
        // No binary noise however the angle was typed: the nearest single of 0.1 reads 0,1.
        { 0.1f, ',', "α = 0,1°" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(SlopeAngleText(c.Degrees, c.Separator), c.Text) << c.Degrees;
}
