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
    std::vector<std::string> lines;
    for (const TWorkingSection &section : working)
        for (const TWorkingStep &step : section.Steps)
            lines.push_back(WorkingLine(step));
    // gн is 5,196 wherever it stands, as the sum qн needs it; cos α keeps the six decimals the
    // loads across the rafter need, at which the cosine of the program's angle factor and the
    // stored single still round alike.
    const std::vector<std::string> expected = {
        "cos α = cos(α · 3,141592 / 180) = cos(30 · 3,141592 / 180) = 0,866025",
        "gн = b · h · ρ / cos α = 0,05 · 0,15 · 600 / 0,866025 = 5,196 кг/м",
        "gр = gн · γf = 5,196 · 1,1 = 5,72 кг/м",
        "gобр.н = bо · hо · ρ · s / a / cos α = 0,1 · 0,032 · 600 · 1,2 / 0,35 / 0,866025 = "
        "7,60 кг/м",
        "gобр.р = gобр.н · γf = 7,60 · 1,1 = 8,36 кг/м",
        "gкр.н = pкр · s / cos α = 10 · 1,2 / 0,866025 = 13,856 кг/м",
        "gкр.р = gкр.н · γf = 13,856 · 1,1 = 15,24 кг/м",
        "μ = 1 − (α − 25) / 35 = 1 − (30 − 25) / 35 = 0,85714",
        "S' = S · 1,25 = 120 · 1,25 = 150 кг/м²",
        "Sн = S' · μ · s = 150 · 0,85714 · 1,2 = 154,29 кг/м",
        "Sр = Sн · γf.с = 154,29 · 1,6 = 246,86 кг/м",
        "qн = gн + gобр.н + gкр.н + Sн = 5,196 + 7,60 + 13,856 + 154,29 = 180,94 кг/м",
        "qр = gр + gобр.р + gкр.р + Sр = 5,72 + 8,36 + 15,24 + 246,86 = 276,18 кг/м",
    };
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t at = 0; at < expected.size(); ++at)
        EXPECT_EQ(lines[at], expected[at]);
    const auto line = [&working](std::string_view start) {
        return WorkingLine(StepOf(working, start));
    };
    // The table's lengths 3,46 and 2,31 would give 241,2: the formula needs more of them.
    EXPECT_EQ(line("Mр = "),
              "Mр = (LА³ + LВ³) · q⊥р / (8 · (LА + LВ)) = (3,4641³ + 2,3094³) · "
              "207,13 / (8 · (3,4641 + 2,3094)) = 241,7 кг·м");
    // W in whole mm³, the fraction dropped, then in cm³; I from the sizes in cm.
    EXPECT_EQ(line("W = ⌊"), "W = ⌊b · h² / 6⌋ = ⌊50 · 150² / 6⌋ = 187 500 мм³");
    EXPECT_EQ(WorkingLine(working[2].Steps.at(1)), "W = 187 500 мм³ = 187,5 см³");
    EXPECT_EQ(line("I = "), "I = b · h³ / 12 = 5 · 15³ / 12 = 1406,3 см⁴");
    EXPECT_EQ(line("fm "), "fm по таблице (сорт 2, сечение 50 × 150 мм, прочие сечения) = 13 МПа");
    EXPECT_EQ(line("fmd = "), "fmd = fm · kmod = 13 · 0,8 = 10,4 МПа");
    EXPECT_EQ(line("σ ≥ fmd"), "σ ≥ fmd: 12,89 ≥ 10,4 → прочность не обеспечена");
    EXPECT_EQ(line("Mпред = "), "Mпред = fmd · W / 10 = 10,4 · 187,5 / 10 = 195,0 кг·м");
    // The governing span in mm is a step of its own before the limit takes it.
    EXPECT_EQ(line("LА"), "LА = lА / cos α = 3 / 0,866025 = 3,4641 м");
    EXPECT_EQ(WorkingLine(working[3].Steps.at(working[3].Steps.size() - 3)),
              "LА = 3,4641 м = 3464,1 мм");
    EXPECT_EQ(line("fпред = "), "fпред = LА / 200 = 3464,1 / 200 = 17,3 мм");
    EXPECT_EQ(line("f < fпред"), "f < fпред: 14,4 < 17,3 → прогиб допустим");
    const TWorkingStep &root = StepOf(working, "−q⊥н / 6");
    EXPECT_EQ(root.Form, TWorkingForm::Equation);
    EXPECT_TRUE(WorkingLine(root).ends_with(" + (−143,64) = 0 → x0 = 1,553 м"))
            << WorkingLine(root);
    EXPECT_TRUE(line("f = ").starts_with("f = 1 000 000 · |E·I·y| / (E · I) = "
                                         "1 000 000 · |−"))
            << line("f = ");
}

TEST(ComposeCalculationWorking, StartsGivenLoadsFromTheLoadsAsGiven)
{
    const auto working = ComposeCalculationWorking(RecordOf(GivenLoadsInput(), '.'));
    const std::vector<TWorkingStep> &loads = working.at(0).Steps;
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(WorkingLine(loads[0]), "qр (задана) = 380 кг/м");
    EXPECT_EQ(WorkingLine(loads[1]), "qн (задана) = 260 кг/м");
    EXPECT_EQ(WorkingLine(loads[2]),
              "cos α = cos(α · 3.141592 / 180) = cos(35 · 3.141592 / 180) = 0.819152");
    EXPECT_EQ(StepOf(working, "σ < fmd").Result, "прочность обеспечена");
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
    EXPECT_EQ(StepOf(working, "E·I·y = ").Formula,
              "E·I·y = P · x0³ / 6 − q⊥н · x0⁴ / 24 − Mн · x0³ / (6 · LВ) + C · x0");
    EXPECT_EQ(StepOf(working, "fпред = ").Formula, "fпред = LВ / 200");
    EXPECT_TRUE(StepOf(working, "fпред = ").Substituted.starts_with("4815,1")
                || StepOf(working, "fпред = ").Substituted.starts_with("4815,0"))
            << StepOf(working, "fпред = ").Substituted;
    EXPECT_EQ(StepOf(working, "fm ").Formula,
              "fm по таблице (сорт 1, сечение 125 × 175 мм, "
              "110 мм ≤ b ≤ 130 мм, 110 мм ≤ h ≤ 500 мм)");
    EXPECT_EQ(StepOf(working, "I = ").Substituted, "12,5 · 17,5³ / 12");
}

// The default run with each of the snow coefficient's branches and the band factor in and out:
// a branch that takes a value as it stands says which, and shows no sum that does nothing.
TEST(ComposeCalculationWorking, TakesTheSnowRuleThatTheSlopeFalls)
{
    struct TCase {
        const char *Slope;
        const char *Snow;
        const char *Band;
    };
    const TCase cases[] = {
        { "10", "μ = 1 (α ≤ 25°)", "S' = S = 120 кг/м² (α вне 20…30°)" },
        { "22", "μ = 1 (α ≤ 25°)", "S' = S · 1,25 = 120 · 1,25 = 150 кг/м²" },
        { "45", "μ = 1 − (α − 25) / 35 = 1 − (45 − 25) / 35 = 0,42857",
          "S' = S = 120 кг/м² (α вне 20…30°)" },
        { "65", "μ = 0 (α ≥ 60°)", "S' = S = 120 кг/м² (α вне 20…30°)" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Slope);
        TRafterInput input = DefaultInput();
        input.TextSlope = c.Slope;
        const auto working = ComposeCalculationWorking(RecordOf(input, ','));
        EXPECT_EQ(WorkingLine(StepOf(working, "μ")), c.Snow);
        EXPECT_EQ(WorkingLine(StepOf(working, "S' ")), c.Band);
    }
}

// A typed value is written as typed, but not the zeros that only pad it: a field may hold
// thousands of them, and the cosine's step must still fit its line.
TEST(ComposeCalculationWorking, WritesATypedValueAsTypedWithoutItsPaddingZeros)
{
    const std::pair<std::string, std::string> cases[] = {
        { "30", "cos(30 · " },
        { "30,0", "cos(30,0 · " },
        { "-0,5", "cos((−0,5) · " },
        { "-00,5", "cos((−0,5) · " },
        { "030", "cos(30 · " },
        { std::string(4000, '0') + "30", "cos(30 · " },
        { "30," + std::string(4000, '0'), "cos(30 · " },
    };
    for (const auto &[typed, cosine] : cases) {
        SCOPED_TRACE(typed.substr(0, 12));
        TRafterInput input = DefaultInput();
        input.TextSlope = typed;
        const TWorkingStep step = StepOf(ComposeCalculationWorking(RecordOf(input, ',')), "cos α");
        EXPECT_TRUE(step.Substituted.starts_with(cosine)) << step.Substituted.substr(0, 40);
        EXPECT_LT(WorkingLine(step).size(), 120u);
    }
}

// A typed 89,9 is the single 89.9000015, and the cosine of the run is not the cosine of the shown
// numbers. The cosine alone reads "≈", with every digit its single has, so that the loads worked
// from it are exact; the document says why. An everyday roof has no "≈" and no such note.
TEST(ComposeCalculationWorking, MarksApproximateOnlyWhatTheShownNumbersCannotGive)
{
    const auto approximate = [](const std::vector<TWorkingSection> &working) {
        std::vector<std::string> symbols;
        for (const TWorkingSection &section : working)
            for (const TWorkingStep &step : section.Steps)
                if (step.Approximate)
                    symbols.push_back(step.Formula.substr(0, step.Formula.find(" = ")));
        return symbols;
    };
    const auto noted = [](const TRunDocumentContent &content) {
        for (const std::string &line : content.Assumptions)
            if (line.find("«≈»") != std::string::npos)
                return true;
        return false;
    };

    const TRunRecord everyday = RecordOf(DefaultInput(), ',');
    EXPECT_TRUE(approximate(ComposeCalculationWorking(everyday)).empty());
    EXPECT_FALSE(noted(ComposeRunDocument(everyday, "18.12.2026 08:00")));

    TRafterInput steep = DefaultInput();
    steep.TextSlope = "89,9";
    const TRunRecord record = RecordOf(steep, ',');
    const auto working = ComposeCalculationWorking(record);
    const std::vector<std::string> marked = approximate(working);
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(marked.front(), "cos α");
    EXPECT_EQ(WorkingLine(StepOf(working, "cos α")),
              "cos α = cos(α · 3,141592 / 180) = cos(89,9 · 3,141592 / 180) ≈ 0,0017456282");
    EXPECT_EQ(WorkingLine(StepOf(working, "gн")),
              "gн = b · h · ρ / cos α = 0,05 · 0,15 · 600 / 0,0017456282 = 2577,869 кг/м");
    EXPECT_TRUE(noted(ComposeRunDocument(record, "18.12.2026 08:00")));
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

} // namespace
