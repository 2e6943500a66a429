/*
 * Runs the whole rafter calculation on sets of input texts and holds it to fixed report lines,
 * stored numbers and errors. A run can end in three ways: a completed outcome with report and
 * records, an outcome naming a missing field, or an ECalcError thrown for a text or number it
 * cannot work with. The later tests drive the same calculation stage by stage through
 * TStagedCalculation, which fills a results record owned by the caller, and use a plain
 * RunCalculation on the same texts as the reference. Comparisons of floating-point numbers are
 * exact, so a change in the order of roundings shows up here.
 */
#include "calc/Calculation.h"

#include "TestSupport.h"

#include <string>

namespace {

TEST(RunCalculation, DefaultInputCompletesWithTheWorkedReport)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        const TCalculationOutcome outcome = RunCalculation(DefaultInput(separator), separator);
        ASSERT_TRUE(outcome.Completed);
        // Stops the test here if the line count is off, since the lines below are read by fixed
        // index.
        ASSERT_EQ(outcome.ReportLines.size(), 10u);
        EXPECT_EQ(outcome.ReportLines[0].Text, "Прочность не обеспечена.");
        // The record behind this line holds 1406.25, which the report rounds to one decimal. The
        // separator is spliced in because the report must write it the way the run was told to
        // read it.
        EXPECT_EQ(outcome.ReportLines[8].Text,
                  std::string("Момент инерции сечения I = 1406") + separator + "3 см4.");
        EXPECT_TRUE(outcome.FieldMessage.empty());
    }
}

// The records come back with the report, so that what shows more of the run than the report
// works from the very numbers the report was written from.
TEST(RunCalculation, CompletedRunCarriesTheRecordsOfTheReport)
{
    const TCalculationOutcome outcome = RunCalculation(DefaultInput(), ',');
    ASSERT_TRUE(outcome.Completed);
    const TCalculationResults &results = outcome.Results;
    // Each literal denotes one particular single and EXPECT_EQ allows no tolerance, so a result
    // that differs in its last bit fails. The width is held in metres.
    EXPECT_EQ(results.Parameters.RafterWidth, 0.0500000007f);
    EXPECT_EQ(results.Loads.NormativeLoad, 180.939514f);
    EXPECT_EQ(results.Loads.DesignLoad, 276.176331f);
    // Can be checked by hand: over horizontal spans a = 3 and b = 2 the support moment is q(a³ +
    // b³) / (8(a + b)), so 276.1763 × 35 / 40 = 241.6543. The slope cancels out because the load
    // is per horizontal metre.
    EXPECT_EQ(results.Beam.DesignSupportMoment, 241.654297f);
    EXPECT_EQ(results.Beam.GoverningSpanLabel, "(пролет А)");
    EXPECT_EQ(results.Check.Inertia, 1406.25f);
    EXPECT_EQ(results.Check.Stress, 12.888229f);
    EXPECT_EQ(results.Check.DeflectionMm, 14.406731f);
    EXPECT_FALSE(results.Check.StrengthOk);
    // The limit is 0.005 of the span along the slope: 3 m / cos 30° = 3464.1 mm gives 17.32 mm,
    // above the 14.41 mm found. Strength and deflection therefore get opposite verdicts in this
    // run, the reverse of the next test.
    EXPECT_TRUE(results.Check.DeflectionOk);
}

TEST(RunCalculation, SecondExamplePassesStrengthAndFailsDeflection)
{
    TRafterInput input = DefaultInput();
    input.TextA = "6";
    input.TextB = "1";
    input.TextRafterWidth = "150";
    input.TextRafterSpacing = "600";
    input.GradeText = "1";
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    ASSERT_TRUE(outcome.Completed);
    const auto &lines = outcome.ReportLines;
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].Text, "Прочность обеспечена.");
    EXPECT_EQ(lines[0].Colour, clGreen);
    EXPECT_EQ(lines[1].Text, "По прогибам сечение не проходит.");
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].Colour, clRed) << "line " << i + 1;
    // The reserve is capacity over moment, less one, taken before either is rounded for printing:
    // the printed 720,0 / 590,5 would give 21,93%, not 21,94%.
    EXPECT_EQ(lines[3].Text,
              "Максимальный момент 590,5 кг*м. Несущая способность 720,0 кг*м. Запас 21,94%.");
    // 6 m / cos 30° = 6928.2 mm, and 0.005 of that is 34.6 mm, which 40.1 mm exceeds.
    EXPECT_EQ(lines[4].Text, "Максимальный прогиб 40,1 мм (пролет А). Допустимый прогиб 34,6 мм.");
    // Three times the default section's 1406.25, because the width goes from 50 to 150 mm and the
    // inertia is proportional to it: 4218.75, printed as 4218,8.
    EXPECT_EQ(lines[8].Text, "Момент инерции сечения I = 4218,8 см4.");
}

TEST(RunCalculation, GivenLoadsModeNeedsNoComputedTexts)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    // These seven texts serve only to compute the loads. With the loads given, leaving them empty
    // must not count as a missing field.
    input.TextRafterSpacing = input.TextBattenWidth = input.TextBattenHeight = "";
    input.TextBattenSpacing = input.TextRoofing = input.TextSnow = input.TextSnowFactor = "";
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    ASSERT_TRUE(outcome.Completed);
    EXPECT_EQ(outcome.ReportLines[3].Text,
              "Максимальный момент 175,0 кг*м. Несущая способность 195,0 кг*м. Запас 11,43%.");
}

TEST(RunCalculation, MissingTextComesBackAsAnOutcome)
{
    TRafterInput input = DefaultInput();
    input.TextA = "";
    input.TextRafterWidth = "12,5"; // would fail later; the missing text comes first
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    EXPECT_FALSE(outcome.Completed);
    EXPECT_EQ(outcome.FieldMessage, "Укажите длину пролета А.");
    // A missing text is returned together with the field to focus, not thrown; ECalcError is kept
    // for texts that are present but unusable.
    EXPECT_EQ(outcome.FocusField, ifA);
    EXPECT_TRUE(outcome.ReportLines.empty());

    // With no field filled in at all, span A is still the one reported.
    const TCalculationOutcome empty = RunCalculation(TRafterInput{}, ',');
    EXPECT_FALSE(empty.Completed);
    EXPECT_EQ(empty.FocusField, ifA);
}

// One input with one or more faults, and the single error that must surface. Where a row holds two
// faults, Kind and Message belong to the one the calculation meets first.
struct TPrecedenceRow {
    const char *Name;
    const char *A, *B, *Width, *GivenNormative;
    TErrorKind Kind;
    const char *Message;
};

class RunCalculationReports : public testing::TestWithParam<TPrecedenceRow>
{
};

TEST_P(RunCalculationReports, TheFirstFailureInItsOrder)
{
    const TPrecedenceRow &row = GetParam();
    TRafterInput input = DefaultInput();
    // The given normative load is only read in this mode, and the rows vary it.
    input.UseGivenLoads = true;
    input.TextA = row.A;
    input.TextB = row.B;
    input.TextRafterWidth = row.Width;
    input.TextGivenNormative = row.GivenNormative;
    ExpectCalcError([&] { RunCalculation(input, ','); }, row.Kind, row.Message);
}

// The first three rows pin down when the width is converted. With both spans 0 the total length
// fails before the width is looked at; with only span A at 0 the total is 2, so the bad width is
// reported before the zero span, and likewise before a zero load. The remaining rows have one
// fault each and fix the kind of error it gives.
INSTANTIATE_TEST_SUITE_P(
        Order, RunCalculationReports,
        testing::Values(
                TPrecedenceRow{ "ZeroTotalLengthBeforeFractionalWidth", "0", "0", "50,5", "130",
                                TErrorKind::InvalidOp, "Invalid floating point operation" },
                TPrecedenceRow{ "FractionalWidthBeforeZeroSpan", "0", "2", "50,5", "130",
                                TErrorKind::ConvertError, "'50,5' is not a valid integer value" },
                TPrecedenceRow{ "FractionalWidthBeforeZeroLoad", "3", "2", "50,5", "0",
                                TErrorKind::ConvertError, "'50,5' is not a valid integer value" },
                TPrecedenceRow{ "ZeroSpan", "0", "2", "50", "130", TErrorKind::InvalidOp,
                                "Invalid floating point operation" },
                TPrecedenceRow{ "ZeroLoad", "3", "2", "50", "0", TErrorKind::InvalidOp,
                                "Invalid floating point operation" },
                TPrecedenceRow{ "NotANumber", "3", "2", "50", "12a", TErrorKind::ConvertError,
                                "'12a' is not a valid floating point value" },
                TPrecedenceRow{ "ZeroWidth", "3", "2", "0", "130", TErrorKind::ZeroDivide,
                                "Floating point division by zero" }),
        [](const auto &info) { return std::string(info.param.Name); });

// A zero design load makes the support moment 0, and the reserve divides the capacity by that
// moment. The capacity is not zero, so the error is ZeroDivide and not the InvalidOp that 0 / 0
// gives.
TEST(RunCalculation, ZeroDesignLoadFailsOnTheReserve)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    input.TextGivenDesign = "0";
    ExpectCalcError([&] { RunCalculation(input, ','); }, TErrorKind::ZeroDivide,
                    "Floating point division by zero");
}

// A grade that is not known is no error: the resistance stays 0, the capacity with it, and the
// strength verdict fails in the ordinary way.
TEST(RunCalculation, UnknownGradeEndsInAnOrderlyReport)
{
    TRafterInput input = DefaultInput();
    input.GradeText = "4";
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    ASSERT_TRUE(outcome.Completed);
    EXPECT_EQ(outcome.ReportLines[0].Text, "Прочность не обеспечена.");
    EXPECT_EQ(outcome.ReportLines[9].Text, "Расчетное сопротивление на изгиб fmd = 0,0 МПа.");
}

// Roots are compared slot by slot, so the same roots in another order count as a difference. The
// checks are non-fatal, so one call lists all the fields that differ.
void ExpectSameCurve(const TSpanCurve &curve, const TSpanCurve &expected)
{
    EXPECT_EQ(curve.SlopeConstant, expected.SlopeConstant);
    EXPECT_EQ(curve.SquareCoef, expected.SquareCoef);
    EXPECT_EQ(curve.Roots.Root1, expected.Roots.Root1);
    EXPECT_EQ(curve.Roots.Root2, expected.Roots.Root2);
    EXPECT_EQ(curve.Roots.Root3, expected.Roots.Root3);
    EXPECT_EQ(curve.ZeroSlopeX, expected.ZeroSlopeX);
    EXPECT_EQ(curve.DeflectionEI, expected.DeflectionEI);
}

// Nothing survives a run: after runs that end in every other way (other roots from the one-root
// branch, a failure halfway through the second span, a missing text, a text that is no number,
// the other separator), the default input gives the very records and report of a first run.
TEST(RunCalculation, NothingCarriesOverFromOneRunToTheNext)
{
    const TCalculationOutcome first = RunCalculation(DefaultInput(), ',');
    ASSERT_TRUE(first.Completed);

    TRafterInput shortSpan = DefaultInput();
    shortSpan.TextB = "1,2";
    ASSERT_TRUE(RunCalculation(shortSpan, ',').Completed);
    TRafterInput zeroSpan = DefaultInput();
    zeroSpan.TextB = "0";
    EXPECT_THROW(RunCalculation(zeroSpan, ','), ECalcError);
    TRafterInput missing = DefaultInput();
    missing.TextSnow = "";
    EXPECT_FALSE(RunCalculation(missing, ',').Completed);
    TRafterInput notANumber = DefaultInput();
    notANumber.TextSlope = "30°";
    EXPECT_THROW(RunCalculation(notANumber, ','), ECalcError);
    ASSERT_TRUE(RunCalculation(DefaultInput('.'), '.').Completed);

    const TCalculationOutcome again = RunCalculation(DefaultInput(), ',');
    ASSERT_TRUE(again.Completed);
    // Guards the loop below, which indexes the second report by the first one's length.
    ASSERT_EQ(again.ReportLines.size(), first.ReportLines.size());
    for (std::size_t i = 0; i < first.ReportLines.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(again.ReportLines[i].Text, first.ReportLines[i].Text);
        EXPECT_EQ(again.ReportLines[i].Colour, first.ReportLines[i].Colour);
    }
    const TCalculationResults &expected = first.Results;
    const TCalculationResults &results = again.Results;
    EXPECT_EQ(results.Loads.NormativeLoad, expected.Loads.NormativeLoad);
    EXPECT_EQ(results.Loads.DesignLoad, expected.Loads.DesignLoad);
    EXPECT_EQ(results.Beam.DesignSupportMoment, expected.Beam.DesignSupportMoment);
    EXPECT_EQ(results.Beam.NormativeSupportMoment, expected.Beam.NormativeSupportMoment);
    ExpectSameCurve(results.Beam.CurveA, expected.Beam.CurveA);
    ExpectSameCurve(results.Beam.CurveB, expected.Beam.CurveB);
    EXPECT_EQ(results.Check.Stress, expected.Check.Stress);
    EXPECT_EQ(results.Check.DeflectionMm, expected.Check.DeflectionMm);
}

// The records two runs share bit for bit, stage by stage.
void ExpectSameRecords(const TCalculationResults &results, const TCalculationResults &expected)
{
    // The comparisons follow the order of the stages, so the first mismatch listed points to the
    // earliest stage that went wrong.
    EXPECT_EQ(results.Parameters.SpanA, expected.Parameters.SpanA);
    EXPECT_EQ(results.Parameters.SpanB, expected.Parameters.SpanB);
    EXPECT_EQ(results.Loads.CosSlope, expected.Loads.CosSlope);
    EXPECT_EQ(results.Loads.NormativeLoad, expected.Loads.NormativeLoad);
    EXPECT_EQ(results.Loads.DesignLoad, expected.Loads.DesignLoad);
    EXPECT_EQ(results.Beam.DesignSupportMoment, expected.Beam.DesignSupportMoment);
    EXPECT_EQ(results.Beam.NormativeSupportMoment, expected.Beam.NormativeSupportMoment);
    ExpectSameCurve(results.Beam.CurveA, expected.Beam.CurveA);
    ExpectSameCurve(results.Beam.CurveB, expected.Beam.CurveB);
    EXPECT_EQ(results.Beam.GoverningSpan, expected.Beam.GoverningSpan);
    EXPECT_EQ(results.Check.Stress, expected.Check.Stress);
    EXPECT_EQ(results.Check.DeflectionMm, expected.Check.DeflectionMm);
    EXPECT_EQ(results.Check.StrengthOk, expected.Check.StrengthOk);
    EXPECT_EQ(results.Check.DeflectionOk, expected.Check.DeflectionOk);
}

// One staged run reading one text after another again: each time it runs again what reads the
// changed number, whichever stage reads it first (the loads for the snow, the slope, the spacing;
// the strength stage for a span), and its records are those of a whole run on the changed texts.
TEST(StagedCalculation, ARereadNumberGivesTheRecordsOfAWholeRun)
{
    const TRafterInput input = DefaultInput();
    TCalculationResults results;
    // The staged run writes into results, which is read directly after each RunThrough and so has
    // to outlive it.
    TStagedCalculation staged(input, ',', results);
    ASSERT_TRUE(staged.RunThrough(TCalcStage::Check));
    // Span B is reread with the value it already has, which must leave the records as right as a
    // real change does.
    const struct {
        TInputField Field;
        const char *Text;
    } rereads[] = {
        { ifA, "3,5" },    { ifB, "2" },
        { ifSnow, "320" }, { ifRafterSpacing, "800" },
        { ifSlope, "40" }, { ifSnowFactor, "1,4" },
    };
    // Changes pile up here just as they do in the staged run: by the fourth step both have span A
    // at 3,5, snow at 320 and spacing at 800. A stage left stale by an earlier reread would
    // therefore still show later.
    TRafterInput changed = input;
    for (const auto &reread : rereads) {
        SCOPED_TRACE(InputFieldRow(reread.Field).Key);
        staged.Reread(reread.Field, reread.Text);
        FieldText(changed, reread.Field) = reread.Text;
        ASSERT_TRUE(staged.RunThrough(TCalcStage::Check));
        const TCalculationOutcome whole = RunCalculation(changed, ',');
        ASSERT_TRUE(whole.Completed);
        ExpectSameRecords(results, whole.Results);
    }
}

// Whether both checks pass: a failing strength verdict ends it before the deflection stages, which
// then still give a whole run's records; a passing one goes on to the deflection.
TEST(StagedCalculation, AFailingStrengthVerdictSkipsTheDeflection)
{
    // Same texts as the second worked example: 590.5 kg·m against a capacity of 720.0 passes
    // strength, while 40.1 mm against 34.6 mm fails deflection.
    TRafterInput strengthHolds = DefaultInput();
    strengthHolds.TextA = "6";
    strengthHolds.TextB = "1";
    strengthHolds.TextRafterWidth = "150";
    strengthHolds.TextRafterSpacing = "600";
    strengthHolds.GradeText = "1";
    const struct {
        const char *Name;
        TRafterInput Input;
        bool DeflectionRun;
    } cases[] = {
        { "strength fails", DefaultInput(), false },
        { "deflection fails", strengthHolds, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TCalculationResults results;
        TStagedCalculation staged(c.Input, ',', results);
        // False in both cases, but for different reasons; what tells them apart is how far the run
        // got.
        EXPECT_FALSE(staged.ChecksPass());
        EXPECT_NE(staged.Strength().DesignSupportMoment, 0);
        // The governing span is None until the deflection stages choose one, so it shows whether
        // they ran.
        EXPECT_EQ(results.Beam.GoverningSpan != TBeamSpan::None, c.DeflectionRun);
        // Runs the stages that ChecksPass left out, on top of those already done.
        ASSERT_TRUE(staged.RunThrough(TCalcStage::Check));
        ExpectSameRecords(results, RunCalculation(c.Input, ',').Results);
    }
}

// A missing text stops the staged run at the read stage, with RunCalculation's message and field.
TEST(StagedCalculation, AMissingTextStopsAtTheReadStage)
{
    TRafterInput input = DefaultInput();
    input.TextSnow = "";
    TCalculationResults results;
    TStagedCalculation staged(input, ',', results);
    EXPECT_FALSE(staged.RunThrough(TCalcStage::Check));
    // A missing text also answers false, so a caller has to look at Missing() to tell it from a
    // failed check.
    EXPECT_FALSE(staged.ChecksPass());
    const TCalculationOutcome whole = RunCalculation(input, ',');
    ASSERT_TRUE(staged.Missing());
    EXPECT_EQ(staged.Missing()->Field, whole.FocusField);
    EXPECT_EQ(staged.Missing()->Message, whole.FieldMessage);
    // Span A's text is present, yet its number is not stored: one missing text keeps the read
    // stage from filling in the parameters.
    EXPECT_EQ(results.Parameters.SpanA, 0);
}

} // namespace
