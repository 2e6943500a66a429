#include "calc/SectionSelection.h"

#include "TestSupport.h"
#include "calc/Conversions.h"
#include "calc/Input.h"
#include "calc/Loads.h"
#include "calc/Report.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// --- What the selection is checked against: RunCalculation, one section at a time ----------

TRafterInput WithTexts(TRafterInput input, TSectionSize size)
{
    input.TextRafterWidth = std::to_string(size.WidthMm);
    input.TextRafterHeight = std::to_string(size.HeightMm);
    return input;
}

// The stated order, written as a key: area ascending, height descending, width ascending.
std::vector<TSectionSize> InStatedOrder(std::span<const TSectionSize> sizes)
{
    std::vector<TSectionSize> ordered(sizes.begin(), sizes.end());
    const auto key = [](const TSectionSize &s) {
        return std::tuple(s.WidthMm * s.HeightMm, -s.HeightMm, s.WidthMm);
    };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const auto &a, const auto &b) { return key(a) < key(b); });
    return ordered;
}

// How "Расчет" ends with one section written in.
struct TDirectRun {
    TSectionSize Size;
    std::optional<TCalculationOutcome> Outcome; // empty: an error, in Error
    std::optional<ECalcError> Error;
};

TDirectRun RunDirectly(const TRafterInput &input, char separator, TSectionSize size)
{
    TDirectRun run{ size, std::nullopt, std::nullopt };
    try {
        run.Outcome = RunCalculation(WithTexts(input, size), separator);
    } catch (const ECalcError &error) {
        run.Error = error;
    }
    return run;
}

std::vector<TDirectRun> RunEachInTurn(const TRafterInput &input, char separator,
                                      std::span<const TSectionSize> sizes)
{
    std::vector<TDirectRun> runs;
    for (const TSectionSize size : InStatedOrder(sizes))
        runs.push_back(RunDirectly(input, separator, size));
    return runs;
}

bool PassesBoth(const TDirectRun &run)
{
    return run.Outcome && run.Outcome->Completed && run.Outcome->Results.Check.StrengthOk
            && run.Outcome->Results.Check.DeflectionOk;
}

// Every candidate says what its own run said, in the same place of the list, and the lightest
// passing one is the first run that passes both checks.
void ExpectAgreesWithDirectRuns(const TSectionSelection &selection,
                                const std::vector<TDirectRun> &runs)
{
    ASSERT_TRUE(selection.Completed);
    ASSERT_EQ(selection.Candidates.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TSectionCandidate &candidate = selection.Candidates[i];
        const TDirectRun &run = runs[i];
        SCOPED_TRACE(std::to_string(run.Size.WidthMm) + " x " + std::to_string(run.Size.HeightMm));
        EXPECT_EQ(candidate.Size.WidthMm, run.Size.WidthMm);
        EXPECT_EQ(candidate.Size.HeightMm, run.Size.HeightMm);
        if (run.Error) {
            EXPECT_FALSE(candidate.Completed);
            EXPECT_EQ(candidate.FailureKind, run.Error->Kind());
            EXPECT_EQ(candidate.FailureMessage, run.Error->Message());
            EXPECT_FALSE(candidate.Passes);
            continue;
        }
        ASSERT_TRUE(run.Outcome->Completed);
        ASSERT_TRUE(candidate.Completed);
        const TSectionCheck &expected = run.Outcome->Results.Check;
        const TSectionCheck &check = candidate.Results.Check;
        EXPECT_EQ(!candidate.Failed.Has(TSectionCheckKind::Strength), expected.StrengthOk);
        EXPECT_EQ(!candidate.Failed.Has(TSectionCheckKind::Deflection), expected.DeflectionOk);
        EXPECT_EQ(candidate.Passes, PassesBoth(run));
        EXPECT_EQ(check.Stress, expected.Stress);
        EXPECT_EQ(check.DesignResistance, expected.DesignResistance);
        EXPECT_EQ(check.DeflectionMm, expected.DeflectionMm);
        EXPECT_EQ(check.AllowableDeflectionMm, expected.AllowableDeflectionMm);
        EXPECT_EQ(candidate.Results.Beam.GoverningSpan, run.Outcome->Results.Beam.GoverningSpan);
        EXPECT_EQ(candidate.Results.Beam.GoverningSpanLabel,
                  run.Outcome->Results.Beam.GoverningSpanLabel);
        // The shares say the verdicts in numbers: below 100 % passes, 100 % and above fails.
        ASSERT_TRUE(candidate.StrengthUtilisationPercent && candidate.DeflectionUtilisationPercent);
        EXPECT_EQ(*candidate.StrengthUtilisationPercent < 100, expected.StrengthOk);
        EXPECT_EQ(*candidate.DeflectionUtilisationPercent < 100, expected.DeflectionOk);
    }
    const auto firstPassing = std::find_if(runs.begin(), runs.end(), PassesBoth);
    if (firstPassing == runs.end()) {
        EXPECT_FALSE(selection.LightestPassing);
    } else {
        ASSERT_TRUE(selection.LightestPassing);
        EXPECT_EQ(*selection.LightestPassing,
                  static_cast<std::size_t>(firstPassing - runs.begin()));
    }
}

TSectionSelection SelectStandard(const TRafterInput &input, char separator)
{
    return SelectSection(input, separator, StandardSawnSections());
}

// --- The standard sizes ----------------------------------------------------------------------

// The standard's table as the issue writes it: each thickness with its widths.
TEST(StandardSawnSections, AreTheSeventyTwoSizesOfTheSoftwoodTableOnEdge)
{
    const std::vector<int> allWidths = { 75, 100, 125, 150, 175, 200, 225, 250, 275 };
    const std::vector<std::pair<int, std::vector<int>>> table = {
        { 40, allWidths },
        { 44, allWidths },
        { 50, allWidths },
        { 60, allWidths },
        { 75, allWidths },
        { 100, { 100, 125, 150, 175, 200, 225, 250, 275 } },
        { 125, { 125, 150, 175, 200, 225, 250 } },
        { 150, { 150, 175, 200, 225, 250 } },
        { 175, { 175, 200, 225, 250 } },
        { 200, { 200, 225, 250 } },
        { 250, { 250 } },
    };
    std::set<std::pair<int, int>> expected;
    for (const auto &[thickness, widths] : table) {
        for (const int width : widths)
            expected.insert({ thickness, width });
    }
    std::set<std::pair<int, int>> standard;
    for (const TSectionSize size : StandardSawnSections())
        standard.insert({ size.WidthMm, size.HeightMm });
    EXPECT_EQ(StandardSawnSections().size(), 72u);
    EXPECT_EQ(standard.size(), 72u) << "a size is listed twice";
    EXPECT_EQ(standard, expected);
}

// --- Order and the lightest passing section --------------------------------------------------

TEST(SelectSection, ListsByAreaThenDeeperFirstThenThinnerFirst)
{
    const TSectionSelection selection = SelectStandard(DefaultInput(), ',');
    ASSERT_TRUE(selection.Completed);
    std::vector<std::pair<int, int>> listed;
    for (const TSectionCandidate &candidate : selection.Candidates)
        listed.push_back({ candidate.Size.WidthMm, candidate.Size.HeightMm });
    std::vector<std::pair<int, int>> expected;
    for (const TSectionSize size : InStatedOrder(StandardSawnSections()))
        expected.push_back({ size.WidthMm, size.HeightMm });
    EXPECT_EQ(listed, expected);

    // The ties of the table, by hand: 40 x 125 and 50 x 100 (50 cm²), then 50 x 150, 60 x 125
    // and 75 x 100 (75 cm²), deeper first.
    const auto at = [&](int b, int h) {
        return std::find(listed.begin(), listed.end(), std::pair(b, h)) - listed.begin();
    };
    EXPECT_EQ(at(50, 100), at(40, 125) + 1);
    EXPECT_EQ(at(60, 125), at(50, 150) + 1);
    EXPECT_EQ(at(75, 100), at(60, 125) + 1);
    EXPECT_EQ(listed.front(), std::pair(40, 75));
    EXPECT_EQ(listed.back(), std::pair(250, 250));
}

// The window's default texts: 50 x 150 fails on strength (the worked example), and the lightest
// section that passes both checks is 40 x 200.
TEST(SelectSection, DefaultInputChoosesFortyByTwoHundred)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        const TSectionSelection selection = SelectStandard(DefaultInput(separator), separator);
        ASSERT_TRUE(selection.Completed);
        ASSERT_TRUE(selection.LightestPassing);
        const TSectionCandidate &lightest = selection.Candidates[*selection.LightestPassing];
        EXPECT_EQ(lightest.Size.WidthMm, 40);
        EXPECT_EQ(lightest.Size.HeightMm, 200);
        EXPECT_EQ(lightest.AreaCm2, 80.0f);
        EXPECT_TRUE(lightest.Passes);

        const auto worked = std::find_if(
                selection.Candidates.begin(), selection.Candidates.end(),
                [](const auto &c) { return c.Size.WidthMm == 50 && c.Size.HeightMm == 150; });
        ASSERT_NE(worked, selection.Candidates.end());
        EXPECT_EQ(worked->AreaCm2, 75.0f);
        EXPECT_EQ(worked->Failed, FailedChecksOf({ TSectionCheckKind::Strength }));
        EXPECT_EQ(worked->Results.Check.Stress, 12.888229f);
        EXPECT_EQ(worked->Results.Beam.GoverningSpanLabel, "(пролет А)");
        // 12.888229 MPa of 10.4 and 14.406731 mm of 17.320508, both worked numbers given to
        // about seven digits, so the shares are met to the sixth.
        constexpr Extended kWorkedDigits = 1e-4L;
        EXPECT_NEAR(*worked->StrengthUtilisationPercent, 123.925279L, kWorkedDigits);
        EXPECT_NEAR(*worked->DeflectionUtilisationPercent, 83.177325L, kWorkedDigits);
        // The moment 241.654297 kg·m over the capacity 194.999993: 23.92528 % too much, the run's
        // own overload; the lightest passes and has none.
        ASSERT_TRUE(worked->StrengthOverloadPercent);
        EXPECT_EQ(*worked->StrengthOverloadPercent,
                  *OverloadPercent(worked->Results.Check, worked->Results.Beam));
        EXPECT_NEAR(*worked->StrengthOverloadPercent, 23.92528f, 1e-4f);
        EXPECT_FALSE(lightest.StrengthOverloadPercent);
    }
}

struct TInputRow {
    const char *Name;
    std::function<void(TRafterInput &)> Change;
};

class SelectSectionAgrees : public testing::TestWithParam<std::tuple<TInputRow, char>>
{
};

TEST_P(SelectSectionAgrees, WithRunningEachCandidateInTurn)
{
    const auto &[row, separator] = GetParam();
    TRafterInput input = DefaultInput(separator);
    row.Change(input);
    const TSectionSelection selection = SelectStandard(input, separator);
    const std::vector<TDirectRun> runs = RunEachInTurn(input, separator, StandardSawnSections());
    ExpectAgreesWithDirectRuns(selection, runs);
    // Each input of the table has a standard section that passes, and one that does not.
    EXPECT_TRUE(selection.LightestPassing);
    EXPECT_FALSE(std::all_of(runs.begin(), runs.end(), PassesBoth));
}

INSTANTIATE_TEST_SUITE_P(
        Inputs, SelectSectionAgrees,
        testing::Combine(
                testing::Values(
                        TInputRow{ "Default", [](TRafterInput &) {} },
                        TInputRow{ "GivenLoads200And130",
                                   [](TRafterInput &in) { in.UseGivenLoads = true; } },
                        TInputRow{ "HeavySnow", [](TRafterInput &in) { in.TextSnow = "300"; } },
                        // Light enough for 40 x 100 to carry, too supple for it to pass.
                        TInputRow{ "SteepSlope", [](TRafterInput &in) { in.TextSlope = "55"; } },
                        TInputRow{ "LongSpan",
                                   [](TRafterInput &in) {
                                       in.TextA = "6";
                                       in.TextB = "4";
                                   } },
                        TInputRow{ "GradeOne", [](TRafterInput &in) { in.GradeText = "1"; } },
                        TInputRow{ "LongSpanBesideAShortOne",
                                   [](TRafterInput &in) {
                                       in.TextA = "7";
                                       in.TextB = "1";
                                       in.GradeText = "1";
                                   } }),
                testing::Values(',', '.')),
        [](const auto &info) {
            return std::string(std::get<0>(info.param).Name)
                    + (std::get<1>(info.param) == ',' ? "Comma" : "Point");
        });

// The width and height the window holds are replaced by each candidate's: neither a missing nor
// a bad one stops the selection (though either stops "Расчет").
TEST(SelectSection, NeverReadsTheWindowsOwnSectionTexts)
{
    TRafterInput input = DefaultInput();
    input.TextRafterWidth = "пятьдесят";
    input.TextRafterHeight = "";
    EXPECT_FALSE(RunCalculation(input, ',').Completed);
    ExpectAgreesWithDirectRuns(SelectStandard(input, ','),
                               RunEachInTurn(DefaultInput(), ',', StandardSawnSections()));
}

TEST(SelectSection, WhenNoStandardSectionPassesSaysSoAndListsThemAll)
{
    TRafterInput input = DefaultInput();
    input.TextA = "12";
    const TSectionSelection selection = SelectStandard(input, ',');
    ASSERT_TRUE(selection.Completed);
    EXPECT_FALSE(selection.LightestPassing);
    ASSERT_EQ(selection.Candidates.size(), 72u);
    for (const TSectionCandidate &candidate : selection.Candidates) {
        EXPECT_TRUE(candidate.Completed);
        EXPECT_FALSE(candidate.Passes);
    }
    ExpectAgreesWithDirectRuns(selection, RunEachInTurn(input, ',', StandardSawnSections()));
}

// A grade text the resistance table does not know gives an fmd of 0: every run completes and
// fails on strength, and the strength share has no value rather than failing the selection.
TEST(SelectSection, UnknownGradeLeavesTheStrengthShareEmpty)
{
    TRafterInput input = DefaultInput();
    input.GradeText = "4";
    const TSectionSelection selection = SelectStandard(input, ',');
    ASSERT_TRUE(selection.Completed);
    EXPECT_FALSE(selection.LightestPassing);
    for (const TSectionCandidate &candidate : selection.Candidates) {
        ASSERT_TRUE(candidate.Completed);
        EXPECT_TRUE(candidate.Failed.Has(TSectionCheckKind::Strength));
        EXPECT_FALSE(candidate.StrengthUtilisationPercent);
        EXPECT_FALSE(candidate.StrengthOverloadPercent);
        EXPECT_TRUE(candidate.DeflectionUtilisationPercent);
    }
}

// --- Failures that stop the selection --------------------------------------------------------

struct TStopRow {
    const char *Name;
    std::function<void(TRafterInput &, char separator)> Change;
};

class SelectSectionStops : public testing::TestWithParam<std::tuple<TStopRow, char>>
{
};

// The stop is exactly what "Расчет" gives for the same input (its own section being 50 x 150):
// the same message and focus for a missing text, the same error otherwise.
TEST_P(SelectSectionStops, AsTheCalculateCommandDoes)
{
    const auto &[row, separator] = GetParam();
    TRafterInput input = DefaultInput(separator);
    row.Change(input, separator);
    const TDirectRun direct = RunDirectly(input, separator, TSectionSize{ 50, 150 });
    ASSERT_FALSE(direct.Outcome && direct.Outcome->Completed) << "the row must fail";

    if (direct.Outcome) {
        const TSectionSelection selection = SelectStandard(input, separator);
        EXPECT_FALSE(selection.Completed);
        EXPECT_EQ(selection.FieldMessage, direct.Outcome->FieldMessage);
        EXPECT_EQ(selection.FocusField, direct.Outcome->FocusField);
        EXPECT_TRUE(selection.Candidates.empty());
        EXPECT_FALSE(selection.LightestPassing);
        return;
    }
    ExpectCalcError([&] { SelectStandard(input, separator); }, direct.Error->Kind(),
                    direct.Error->Message());
}

INSTANTIATE_TEST_SUITE_P(
        Failures, SelectSectionStops,
        testing::Combine(
                testing::Values(
                        TStopRow{ "MissingSnow", [](TRafterInput &in, char) { in.TextSnow = ""; } },
                        TStopRow{ "MissingGivenNormative",
                                  [](TRafterInput &in, char) {
                                      in.UseGivenLoads = true;
                                      in.TextGivenNormative = "";
                                  } },
                        // The span is tested before the section: both stop on the span.
                        TStopRow{ "MissingSpanWithSectionMissingToo",
                                  [](TRafterInput &in, char) {
                                      in.TextB = "";
                                      in.TextRafterWidth = "";
                                  } },
                        TStopRow{ "SlopeNotANumber",
                                  [](TRafterInput &in, char) { in.TextSlope = "30°"; } },
                        TStopRow{
                                "SnowFactorWithTheOtherSeparator",
                                [](TRafterInput &in, char separator) {
                                    in.TextSnowFactor = { '1', separator == ',' ? '.' : ',', '6' };
                                } },
                        TStopRow{ "GivenNormativeNotANumber",
                                  [](TRafterInput &in, char) {
                                      in.UseGivenLoads = true;
                                      in.TextGivenNormative = "сто";
                                  } },
                        TStopRow{ "SnowTooLargeForASingle",
                                  [](TRafterInput &in, char) { in.TextSnow = "1e39"; } },
                        TStopRow{ "ZeroSpanA", [](TRafterInput &in, char) { in.TextA = "0"; } },
                        TStopRow{ "ZeroSpanBGivenLoads",
                                  [](TRafterInput &in, char) {
                                      in.UseGivenLoads = true;
                                      in.TextB = "0";
                                  } },
                        TStopRow{ "BothSpansZero",
                                  [](TRafterInput &in, char) { in.TextA = in.TextB = "0"; } },
                        TStopRow{ "ZeroBattenSpacing",
                                  [](TRafterInput &in, char) { in.TextBattenSpacing = "0"; } },
                        TStopRow{ "ZeroGivenDesignLoad",
                                  [](TRafterInput &in, char) {
                                      in.UseGivenLoads = true;
                                      in.TextGivenDesign = "0";
                                  } },
                        TStopRow{ "ZeroGivenNormativeLoad",
                                  [](TRafterInput &in, char) {
                                      in.UseGivenLoads = true;
                                      in.TextGivenNormative = "0";
                                  } }),
                testing::Values(',', '.')),
        [](const auto &info) {
            return std::string(std::get<0>(info.param).Name)
                    + (std::get<1>(info.param) == ',' ? "Comma" : "Point");
        });

// --- Failures that mark one candidate --------------------------------------------------------

// A size the calculation cannot take (no inertia) fails its own run only: it is listed, marked
// with the error "Расчет" gives for it, and the others are listed as without it.
TEST(SelectSection, ASizeWithoutInertiaMarksOnlyItsCandidate)
{
    std::vector<TSectionSize> sizes(StandardSawnSections().begin(), StandardSawnSections().end());
    sizes.push_back({ 0, 150 });
    const TSectionSelection selection = SelectSection(DefaultInput(), ',', sizes);
    ExpectAgreesWithDirectRuns(selection, RunEachInTurn(DefaultInput(), ',', sizes));
    ASSERT_EQ(selection.Candidates.size(), 73u);
    const TSectionCandidate &zero = selection.Candidates.front(); // no area: first
    EXPECT_EQ(zero.Size.WidthMm, 0);
    EXPECT_FALSE(zero.Completed);
    EXPECT_EQ(zero.FailureKind, TErrorKind::ZeroDivide);
    EXPECT_EQ(zero.FailureMessage, "Floating point division by zero");
    // Its area is 0 and it has no proportion, and neither stops the selection.
    EXPECT_EQ(zero.AreaCm2, 0.0f);
    EXPECT_FALSE(zero.HeightToWidth);
    for (std::size_t i = 1; i < selection.Candidates.size(); ++i)
        EXPECT_TRUE(selection.Candidates[i].Completed);
}

// The exact decimal of a single, with the separator: StrToFloat reads it back to the same value.
std::string ExactText(float value, char separator)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                   std::chars_format::fixed, 40)
                             .ptr;
    std::string written(text, end);
    std::replace(written.begin(), written.end(), '.', separator);
    return written;
}

// In computed-loads mode the section's own weight is part of the load. A negative roofing weight
// that cancels the weight of 100 x 200 exactly leaves that section with no load at all, and its
// run fails where the zero-slope equation loses its cubic term; every other section keeps a load
// and completes. Only that candidate is marked.
TEST(SelectSection, OwnWeightCancelledByTheRoofingMarksOnlyThatSection)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        TRafterInput input = DefaultInput(separator);
        input.TextSlope = "0";
        input.TextSnow = "0";
        input.TextBattenWidth = "0";
        input.TextRafterSpacing = "1000";
        const TSectionSize cancelled{ 100, 200 };
        const TRafterInput withCancelled = WithTexts(input, cancelled);
        const float ownWeight = CollectLoads(ParseInput(withCancelled, separator)).NormativeRafter;
        input.TextRoofing = ExactText(-ownWeight, separator);
        ExpectCalcError([&] { RunCalculation(WithTexts(input, cancelled), separator); },
                        TErrorKind::InvalidOp, "Invalid floating point operation");

        const TSectionSelection selection = SelectStandard(input, separator);
        ExpectAgreesWithDirectRuns(selection,
                                   RunEachInTurn(input, separator, StandardSawnSections()));
        std::vector<std::pair<int, int>> failed;
        for (const TSectionCandidate &candidate : selection.Candidates) {
            if (!candidate.Completed)
                failed.push_back({ candidate.Size.WidthMm, candidate.Size.HeightMm });
        }
        EXPECT_EQ(failed, (std::vector<std::pair<int, int>>{ { 100, 200 } }));
    }
}

// The rule is judged from the candidates given: a lone candidate's error is the error of every
// candidate, and no candidates run nothing.
TEST(SelectSection, JudgesFromTheCandidatesItIsGiven)
{
    const TSectionSize zero[] = { { 0, 150 } };
    ExpectCalcError([&] { SelectSection(DefaultInput(), ',', zero); }, TErrorKind::ZeroDivide,
                    "Floating point division by zero");

    TRafterInput missing = DefaultInput();
    missing.TextA = "";
    const TSectionSelection none = SelectSection(missing, ',', {});
    EXPECT_TRUE(none.Completed);
    EXPECT_TRUE(none.Candidates.empty());
    EXPECT_FALSE(none.LightestPassing);
}

// --- The proportion of a section -----------------------------------------------------------

// h / b of every candidate, the quotient of the two whole numbers rounded once to single: exact
// where it can be (200 / 40 = 5), the nearest single otherwise (200 / 44).
TEST(SelectSection, GivesEachCandidateItsHeightToWidthRatio)
{
    const TSectionSelection selection = SelectStandard(DefaultInput(), ',');
    ASSERT_TRUE(selection.Completed);
    for (const TSectionCandidate &candidate : selection.Candidates) {
        SCOPED_TRACE(std::to_string(candidate.Size.WidthMm) + " x "
                     + std::to_string(candidate.Size.HeightMm));
        ASSERT_TRUE(candidate.HeightToWidth);
        EXPECT_EQ(*candidate.HeightToWidth,
                  static_cast<float>(static_cast<long double>(candidate.Size.HeightMm)
                                     / candidate.Size.WidthMm));
    }
    const auto ratioOf = [&](int b, int h) {
        const auto found = std::find_if(
                selection.Candidates.begin(), selection.Candidates.end(),
                [&](const auto &c) { return c.Size.WidthMm == b && c.Size.HeightMm == h; });
        return found == selection.Candidates.end() ? std::optional<float>() : found->HeightToWidth;
    };
    EXPECT_EQ(ratioOf(40, 200), 5.0f);
    EXPECT_EQ(ratioOf(50, 175), 3.5f);
    EXPECT_EQ(ratioOf(44, 200), 4.5454545f);
    EXPECT_EQ(ratioOf(250, 250), 1.0f);
}

// --- The board's thickness -------------------------------------------------------------------

struct TThicknessTextRow {
    const char *Text;
    std::optional<std::int32_t> Thickness;
};

// The width text read as "Расчет" reads it, and only a positive whole number is a thickness.
TEST(ReadBoardThickness, ReadsTheWidthTextAsTheCalculationDoes)
{
    const TThicknessTextRow rows[] = {
        { "50", 50 },
        { " 50", 50 },
        { "0050", 50 },
        { "+44", 44 },
        { "250", 250 },
        { "2147483647", 2147483647 },
        { "50,5", std::nullopt },
        { "50.5", std::nullopt },
        { "", std::nullopt },
        { "abc", std::nullopt },
        { "50 ", std::nullopt },
        { "5e1", std::nullopt },
        { "0", std::nullopt },
        { "-50", std::nullopt },
        { "2147483648", std::nullopt },
    };
    for (const TThicknessTextRow &row : rows) {
        SCOPED_TRACE(std::string("'") + row.Text + "'");
        EXPECT_EQ(ReadBoardThickness(row.Text), row.Thickness);
        // Whatever is a thickness is what the calculation itself reads from that text.
        if (row.Thickness) {
            EXPECT_EQ(StrToInt(row.Text), *row.Thickness);
        }
    }
}

struct TThicknessRuleRow {
    const char *Name;
    TThicknessRule Rule;
    std::int32_t ThicknessMm;
    std::size_t AdmittedCount;
    std::optional<std::pair<int, int>> Lightest; // b, h
};

// The window's default texts, whose lightest section of all is 40 x 200: each rule moves the
// lightest to the first passing section it admits. With 44 the two rules part: 44 x 200 is the
// lightest 44 mm board, 50 x 175 (87,5 cm² against 88,0) the lightest of 44 mm or more.
TEST(FilterByThickness, MovesTheLightestPassingSectionWithTheRule)
{
    const TThicknessRuleRow rows[] = {
        { "any", TThicknessRule::Any, 0, 72, std::pair(40, 200) },
        { "any ignores the thickness", TThicknessRule::Any, 45, 72, std::pair(40, 200) },
        { "equal to 50", TThicknessRule::Equal, 50, 9, std::pair(50, 175) },
        { "at least 50", TThicknessRule::AtLeast, 50, 54, std::pair(50, 175) },
        { "equal to 44", TThicknessRule::Equal, 44, 9, std::pair(44, 200) },
        { "at least 44", TThicknessRule::AtLeast, 44, 63, std::pair(50, 175) },
        { "equal to 250", TThicknessRule::Equal, 250, 1, std::pair(250, 250) },
        { "equal to 45, no such board", TThicknessRule::Equal, 45, 0, std::nullopt },
        { "at least 251, no such board", TThicknessRule::AtLeast, 251, 0, std::nullopt },
    };
    for (const char separator : { ',', '.' }) {
        const TSectionSelection selection = SelectStandard(DefaultInput(separator), separator);
        ASSERT_TRUE(selection.Completed);
        for (const TThicknessRuleRow &row : rows) {
            SCOPED_TRACE(std::string(row.Name) + ", separator " + separator);
            const TThicknessFilter filter = FilterByThickness(selection, row.Rule, row.ThicknessMm);
            EXPECT_EQ(filter.Admitted.size(), row.AdmittedCount);
            // Admitted: exactly the candidates of the rule, in the list's order.
            std::vector<std::size_t> expected;
            for (std::size_t i = 0; i < selection.Candidates.size(); ++i) {
                const std::int32_t b = selection.Candidates[i].Size.WidthMm;
                if (row.Rule == TThicknessRule::Any
                    || (row.Rule == TThicknessRule::Equal && b == row.ThicknessMm)
                    || (row.Rule == TThicknessRule::AtLeast && b >= row.ThicknessMm))
                    expected.push_back(i);
            }
            EXPECT_EQ(filter.Admitted, expected);
            if (!row.Lightest) {
                EXPECT_FALSE(filter.LightestPassing);
                continue;
            }
            ASSERT_TRUE(filter.LightestPassing);
            const TSectionCandidate &lightest = selection.Candidates[*filter.LightestPassing];
            EXPECT_EQ(std::pair(lightest.Size.WidthMm, lightest.Size.HeightMm), *row.Lightest);
            EXPECT_TRUE(lightest.Passes);
            // Nothing the rule admits before it passes.
            for (const std::size_t i : filter.Admitted) {
                if (i == *filter.LightestPassing)
                    break;
                EXPECT_FALSE(selection.Candidates[i].Passes);
            }
            if (row.Rule == TThicknessRule::Any) {
                EXPECT_EQ(filter.LightestPassing, selection.LightestPassing);
            }
        }
    }
}

// Admitted sections that all fail leave no lightest, though they are listed; a failed run is
// admitted like any other and never the lightest. The selection is built by hand: the filter
// only reads it.
TEST(FilterByThickness, ListsAdmittedFailuresButNeverMakesOneTheLightest)
{
    const auto candidate = [](int b, int h, bool completed, bool passes) {
        TSectionCandidate c;
        c.Size = { b, h };
        c.Completed = completed;
        c.Failed = passes ? TFailedChecks{} : AllSectionChecks();
        c.Passes = passes;
        return c;
    };
    TSectionSelection selection;
    selection.Completed = true;
    selection.Candidates = { candidate(60, 75, false, false), candidate(40, 200, true, true),
                             candidate(60, 150, true, false), candidate(75, 150, true, true),
                             candidate(60, 275, true, true) };
    selection.LightestPassing = 1;

    const TThicknessFilter sixty = FilterByThickness(selection, TThicknessRule::Equal, 60);
    EXPECT_EQ(sixty.Admitted, (std::vector<std::size_t>{ 0, 2, 4 }));
    EXPECT_EQ(sixty.LightestPassing, std::optional<std::size_t>(4));

    const TThicknessFilter fromSixty = FilterByThickness(selection, TThicknessRule::AtLeast, 60);
    EXPECT_EQ(fromSixty.Admitted, (std::vector<std::size_t>{ 0, 2, 3, 4 }));
    EXPECT_EQ(fromSixty.LightestPassing, std::optional<std::size_t>(3));

    selection.Candidates[4].Passes = false;
    const TThicknessFilter none = FilterByThickness(selection, TThicknessRule::Equal, 60);
    EXPECT_EQ(none.Admitted, (std::vector<std::size_t>{ 0, 2, 4 }));
    EXPECT_FALSE(none.LightestPassing);

    // A stopped selection lists nothing, so nothing is admitted.
    selection.Completed = false;
    EXPECT_TRUE(FilterByThickness(selection, TThicknessRule::Any, 0).Admitted.empty());
}

// The texts a candidate is calculated with are the ones the window writes into its edits.
TEST(WithSection, WritesWholeNumbersAndKeepsEverythingElse)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    const TRafterInput written = WithSection(input, { 44, 275 });
    EXPECT_EQ(written.TextRafterWidth, "44");
    EXPECT_EQ(written.TextRafterHeight, "275");
    TRafterInput expected = input;
    expected.TextRafterWidth = "44";
    expected.TextRafterHeight = "275";
    for (int field = 0; field < kInputFieldCount; ++field) {
        EXPECT_EQ(FieldText(written, TInputField(field)), FieldText(expected, TInputField(field)))
                << InputFieldRow(TInputField(field)).Key;
    }
    EXPECT_TRUE(written.UseGivenLoads);
    EXPECT_EQ(written.GradeText, input.GradeText);
}

} // namespace
