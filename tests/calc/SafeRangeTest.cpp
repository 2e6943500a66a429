/*
 * Checks the safe-range search by brute force: a grid index is turned into its text, written into
 * the input and run through RunCalculation, and the verdict is held against what the search
 * reports. RunDirectly gives that verdict, LimitOf turns it into the way a range would end, and
 * ExpectMaximalRange uses both to prove that a range passes throughout and cannot be extended.
 * TGridCalculation, which answers by index, is compared with the same direct runs number by
 * number. The remaining tests pin worked ranges, the choice between several ranges, the cases with
 * no range or no upper limit, and the table over many sections. Grid indexes start at 1, so 0 can
 * stand for "no range".
 */
#include "calc/SafeRange.h"

#include "TestSupport.h"
#include "calc/Calculation.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// --- What a range is checked against: RunCalculation on the grid value's text ---------------

enum class TDirect { Passes, Strength, Deflection, Both, Error };

// The input is taken by value, so writing the grid text into it leaves the caller's input as it
// was. Only the text of the chosen quantity is replaced; the other one keeps what was typed and
// still counts in the run.
TDirect RunDirectly(TRafterInput input, char separator, TRangeQuantity quantity, int index)
{
    (quantity == TRangeQuantity::SpanA ? input.TextA : input.TextRafterSpacing) = GridText(
            quantity, index, separator);
    try {
        const TCalculationOutcome outcome = RunCalculation(input, separator);
        // A run that stops on a field without completing has no verdicts to read, so it has to be
        // sorted out before Check is looked at. It is counted with the thrown errors.
        if (!outcome.Completed)
            return TDirect::Error;
        const TSectionCheck &check = outcome.Results.Check;
        if (check.StrengthOk && check.DeflectionOk)
            return TDirect::Passes;
        // At least one check has failed by now, so a good strength leaves only the deflection to
        // blame.
        if (check.StrengthOk)
            return TDirect::Deflection;
        // Strength has failed on this path, and the deflection verdict alone decides between
        // Strength and Both.
        return check.DeflectionOk ? TDirect::Strength : TDirect::Both;
    } catch (const ECalcError &) {
        // Which error it was is dropped: a range ends in the same way at a zero division and at a
        // text that cannot be read.
        return TDirect::Error;
    }
}

// How a range ends: what limits it and, when checks do, which of them.
struct TEnd {
    // With this default and an empty failed set, a default-made TEnd equals kError.
    TRangeLimit Limit = TRangeLimit::Error;
    TFailedChecks Failed;

    // Compares the limit and the failed set together, so one EXPECT_EQ catches a range that stops
    // for the right reason but names the wrong check.
    friend bool operator==(const TEnd &, const TEnd &) = default;
    // GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without
    // it a TEnd would be shown as raw bytes.
    friend void PrintTo(const TEnd &end, std::ostream *out)
    {
        *out << "limit " << static_cast<int>(end.Limit) << ", failed";
        // Prints one flag per check, in the order of kSectionChecks.
        for (const TSectionCheckKind kind : kSectionChecks)
            *out << ' ' << end.Failed.Has(kind);
    }
};

// Leaves out From and To, so that ends can be compared between ranges that lie in different
// places.
TEnd EndOf(const TSafeRange &range)
{
    return { range.LimitedBy, range.Failed };
}

// These constants are copied into kChoiceRows further down, so they have to stay above it: objects
// in one source file are initialised in the order they are defined.
const TEnd kStrength{ TRangeLimit::FailedChecks, FailedChecksOf({ TSectionCheckKind::Strength }) };
const TEnd kDeflection{ TRangeLimit::FailedChecks,
                        FailedChecksOf({ TSectionCheckKind::Deflection }) };
const TEnd kBoth{ TRangeLimit::FailedChecks,
                  FailedChecksOf({ TSectionCheckKind::Strength, TSectionCheckKind::Deflection }) };
// An error leaves no verdicts, hence the empty set of failed checks.
const TEnd kError{ TRangeLimit::Error, {} };

// Gives the end a range should report when the grid value just above it has this verdict. For
// example, Both becomes FailedChecks with strength and deflection in the set.
TEnd LimitOf(TDirect verdict)
{
    switch (verdict) {
    case TDirect::Strength:
        return kStrength;
    case TDirect::Deflection:
        return kDeflection;
    case TDirect::Both:
        return kBoth;
    default:
        return kError;
    }
}

// range is a maximal run of passing grid values and names what the value above it fails.
void ExpectMaximalRange(const TRafterInput &input, char separator, TRangeQuantity quantity,
                        const TSafeRange &range)
{
    // A failed ASSERT leaves this helper only, and the calling test carries on. The four
    // assertions come first because the loop below needs both ends to lie on the grid.
    ASSERT_TRUE(HasSafeRange(range));
    ASSERT_LE(1, range.From);
    ASSERT_LE(range.From, range.To);
    ASSERT_LE(range.To, GridSize(quantity));
    // Runs the full calculation once per index, so a gap inside the range is found as well as a
    // wrong end. The index is streamed to show which value broke it.
    for (int index = range.From; index <= range.To; ++index)
        ASSERT_EQ(RunDirectly(input, separator, quantity, index), TDirect::Passes) << index;
    // A range starting at 1 has no grid value below it to try. Otherwise the neighbour may fail in
    // whatever way it likes, since a range records only what limits it from above.
    if (range.From > 1) {
        EXPECT_NE(RunDirectly(input, separator, quantity, range.From - 1), TDirect::Passes);
    }
    // At the last index there is no next value to run, so the limit has to be GridEnd. Elsewhere
    // the next value is run: if a range ends at 262 and 263 fails on strength, the range must say
    // FailedChecks with strength alone.
    if (range.To == GridSize(quantity)) {
        EXPECT_EQ(range.LimitedBy, TRangeLimit::GridEnd);
    } else {
        EXPECT_EQ(EndOf(range), LimitOf(RunDirectly(input, separator, quantity, range.To + 1)));
    }
}

// Expected texts are written once with a comma and turned into the form under test; with ',' as
// the separator the text comes back unchanged.
std::string WithSeparator(std::string text, char separator)
{
    for (char &c : text) {
        if (c == ',')
            c = separator;
    }
    return text;
}

// The tests that loop over these expect the same indexes and verdicts from both, so the separator
// may change how numbers are written but not what they give.
const char kSeparators[] = { ',', '.' };

// --- The grids ------------------------------------------------------------------------------

TEST(GridText, SpansHaveTwoDecimalsAndSpacingsAreWholeMillimetres)
{
    struct TRow {
        TRangeQuantity Quantity;
        int Index;
        const char *Text; // with ','
    };
    // A span index counts hundredths of a metre, so 262 is 2,62 m; a spacing index counts steps of
    // 10 mm, so 96 is 960 mm. Index 10 shows that the trailing zero of "0,10" is kept.
    const TRow rows[] = {
        { TRangeQuantity::SpanA, 1, "0,01" },
        { TRangeQuantity::SpanA, 10, "0,10" },
        { TRangeQuantity::SpanA, 100, "1,00" },
        { TRangeQuantity::SpanA, 262, "2,62" },
        { TRangeQuantity::SpanA, 3000, "30,00" },
        { TRangeQuantity::RafterSpacing, 1, "10" },
        { TRangeQuantity::RafterSpacing, 96, "960" },
        { TRangeQuantity::RafterSpacing, 500, "5000" },
    };
    for (const char separator : kSeparators) {
        for (const TRow &row : rows) {
            SCOPED_TRACE(row.Text);
            EXPECT_EQ(GridText(row.Quantity, row.Index, separator),
                      WithSeparator(row.Text, separator));
        }
    }
    // Together with the last rows above, these sizes put the ends of the grids at 30,00 m and 5000
    // mm.
    EXPECT_EQ(GridSize(TRangeQuantity::SpanA), 3000);
    EXPECT_EQ(GridSize(TRangeQuantity::RafterSpacing), 500);
}

// --- The grid's runs are RunCalculation's runs ------------------------------------------------

// Every number a verdict is made of, and the verdicts, compared exactly.
void ExpectSameRun(const TCalculationResults &grid, const TCalculationResults &direct)
{
    // The inputs are compared before the loads, the beam and the check, so the first line reported
    // is the earliest stage that differs. EXPECT rather than ASSERT lets the later differences be
    // listed too.
    EXPECT_EQ(grid.Parameters.SpanA, direct.Parameters.SpanA);
    EXPECT_EQ(grid.Parameters.RafterSpacing, direct.Parameters.RafterSpacing);
    EXPECT_EQ(grid.Loads.NormativeLoad, direct.Loads.NormativeLoad);
    EXPECT_EQ(grid.Loads.DesignLoad, direct.Loads.DesignLoad);
    EXPECT_EQ(grid.Beam.LengthA, direct.Beam.LengthA);
    EXPECT_EQ(grid.Beam.NormativePerpLoad, direct.Beam.NormativePerpLoad);
    EXPECT_EQ(grid.Beam.DesignPerpLoad, direct.Beam.DesignPerpLoad);
    EXPECT_EQ(grid.Beam.DesignSupportMoment, direct.Beam.DesignSupportMoment);
    EXPECT_EQ(grid.Beam.NormativeSupportMoment, direct.Beam.NormativeSupportMoment);
    EXPECT_EQ(grid.Beam.GoverningDeflectionEI, direct.Beam.GoverningDeflectionEI);
    EXPECT_EQ(grid.Beam.GoverningSpanMm, direct.Beam.GoverningSpanMm);
    EXPECT_EQ(grid.Beam.GoverningSpan, direct.Beam.GoverningSpan);
    EXPECT_EQ(grid.Beam.GoverningSpanLabel, direct.Beam.GoverningSpanLabel);
    EXPECT_EQ(grid.Check.Inertia, direct.Check.Inertia);
    EXPECT_EQ(grid.Check.SectionModulus, direct.Check.SectionModulus);
    EXPECT_EQ(grid.Check.DesignResistance, direct.Check.DesignResistance);
    EXPECT_EQ(grid.Check.Stress, direct.Check.Stress);
    EXPECT_EQ(grid.Check.Reserve, direct.Check.Reserve);
    EXPECT_EQ(grid.Check.DeflectionMm, direct.Check.DeflectionMm);
    EXPECT_EQ(grid.Check.AllowableDeflectionMm, direct.Check.AllowableDeflectionMm);
    EXPECT_EQ(grid.Check.StrengthOk, direct.Check.StrengthOk);
    EXPECT_EQ(grid.Check.DeflectionOk, direct.Check.DeflectionOk);
}

struct TGridInputRow {
    const char *Name;
    // A plain function pointer is enough because the lambdas below capture nothing. The separator
    // is passed in since both the default texts and the fractions typed here depend on it.
    TRafterInput (*Make)(char separator);
};

// Inputs whose grid values pass, fail each check, fail in errors and never complete.
const TGridInputRow kGridInputs[] = {
    { "default", [](char s) { return DefaultInput(s); } },
    { "span B 2,4",
      [](char s) {
          TRafterInput input = DefaultInput(s);
          input.TextB = std::string{ '2', s, '4' };
          return input;
      } },
    { "span B -1: a zero division at span A 1 m",
      [](char s) {
          // Span A of 1 m is index 100 on the grid, so the error falls between values that do
          // complete, and the grid has to recover after it.
          TRafterInput input = WithSection(DefaultInput(s), { 50, 150 });
          input.TextB = "-1";
          return input;
      } },
    { "span B 6 under 150 × 200",
      [](char s) {
          TRafterInput input = WithSection(DefaultInput(s), { 150, 200 });
          input.TextB = "6";
          return input;
      } },
    { "given loads",
      [](char s) {
          TRafterInput input = DefaultInput(s);
          input.UseGivenLoads = true;
          return input;
      } },
    { "slope 80 and grade 3",
      [](char s) {
          TRafterInput input = DefaultInput(s);
          input.TextSlope = "80";
          input.GradeText = "3";
          return input;
      } },
    { "typed span A no number",
      [](char s) {
          // Each quantity overwrites only its own text. On the span grid the empty spacing stays
          // in the input, and on the spacing grid "abc" stays in span A.
          TRafterInput input = DefaultInput(s);
          input.TextA = "abc";
          input.TextRafterSpacing = "";
          return input;
      } },
    { "width not whole",
      [](char s) {
          // Gives "5,5" or "5.5", which is a number but not a whole one, and the section size is
          // read as whole millimetres.
          TRafterInput input = DefaultInput(s);
          input.TextRafterWidth = std::string{ '5', s, '5' };
          return input;
      } },
    { "snow missing",
      [](char s) {
          TRafterInput input = DefaultInput(s);
          input.TextSnow = "";
          return input;
      } },
};

// Nine inputs, two separators and 3000 + 500 indexes make 63000 direct runs, each compared with
// the grid's answer for the same index.
TEST(TGridCalculation, EachGridValueIsBitForBitTheRunOfItsText)
{
    for (const char separator : kSeparators) {
        for (const TGridInputRow &row : kGridInputs) {
            for (const TRangeQuantity quantity :
                 { TRangeQuantity::SpanA, TRangeQuantity::RafterSpacing }) {
                const TRafterInput input = row.Make(separator);
                SCOPED_TRACE(std::string(row.Name) + " with " + separator
                             + (quantity == TRangeQuantity::SpanA ? ", span A" : ", spacing"));
                // One grid object answers all the indexes in turn, so anything it wrongly carried
                // over from one index to the next would show as a difference from the independent
                // direct run.
                TGridCalculation grid(input, separator, quantity);
                int completed = 0;
                for (int index = 1; index <= GridSize(quantity); ++index) {
                    TRafterInput direct = input;
                    (quantity == TRangeQuantity::SpanA ? direct.TextA : direct.TextRafterSpacing)
                            = GridText(quantity, index, separator);
                    // Stays empty when RunCalculation throws, because the assignment below is then
                    // never made.
                    std::optional<TCalculationOutcome> outcome;
                    try {
                        outcome = RunCalculation(direct, separator);
                    } catch (const ECalcError &) { }
                    // Called outside the try block: the grid has to report an error as an empty
                    // result, and an exception escaping from here fails the test.
                    const std::optional<TCalculationResults> results = grid.At(index);
                    // A thrown error and a run that stopped on a field are the same here, as the
                    // grid gives an empty result for both.
                    const bool directCompleted = outcome && outcome->Completed;
                    // Has to be an ASSERT: further down the outcome is dereferenced whenever the
                    // grid has results, which is valid only if the two agree.
                    ASSERT_EQ(results.has_value(), directCompleted) << index;
                    const bool directPasses = directCompleted && outcome->Results.Check.StrengthOk
                            && outcome->Results.Check.DeflectionOk;
                    // Also checked for values without results, where Passes has to be false.
                    ASSERT_EQ(grid.Passes(index), directPasses) << index;
                    if (results) {
                        ++completed;
                        ExpectSameRun(*results, outcome->Results);
                    }
                }
                // The number of completed values is only recorded with the test's results; no
                // particular count is required.
                RecordProperty(row.Name, completed);
            }
        }
    }
}

// --- The worked values ----------------------------------------------------------------------

TEST(FindSafeRanges, DefaultInputIsSafeUpTo262CentimetresAndUpTo960MillimetresByStrength)
{
    for (const char separator : kSeparators) {
        SCOPED_TRACE(separator);
        const TRafterInput input = DefaultInput(separator);
        // Both quantities are searched from one input: while one is varied, the other keeps its
        // typed value.
        const TSafeRanges ranges = FindSafeRanges(input, separator);
        EXPECT_EQ(ranges.SpanA.From, 1);
        // Index 262 is a span of 2,62 m; likewise 96 below is a spacing of 960 mm.
        EXPECT_EQ(ranges.SpanA.To, 262);
        EXPECT_EQ(EndOf(ranges.SpanA), kStrength);
        EXPECT_EQ(ranges.RafterSpacing.From, 1);
        EXPECT_EQ(ranges.RafterSpacing.To, 96);
        EXPECT_EQ(EndOf(ranges.RafterSpacing), kStrength);

        // At the upper end both checks pass; one step on, strength fails and deflection holds.
        EXPECT_EQ(RunDirectly(input, separator, TRangeQuantity::SpanA, 262), TDirect::Passes);
        EXPECT_EQ(RunDirectly(input, separator, TRangeQuantity::SpanA, 263), TDirect::Strength);
        EXPECT_EQ(RunDirectly(input, separator, TRangeQuantity::RafterSpacing, 96),
                  TDirect::Passes);
        EXPECT_EQ(RunDirectly(input, separator, TRangeQuantity::RafterSpacing, 97),
                  TDirect::Strength);
        // The literals above pin the answer, while this proves it against direct runs over the
        // whole range and its upper neighbour.
        ExpectMaximalRange(input, separator, TRangeQuantity::SpanA, ranges.SpanA);
        ExpectMaximalRange(input, separator, TRangeQuantity::RafterSpacing, ranges.RafterSpacing);
    }
}

TEST(FindSafeRange, ShortSpanANextToALongSpanBFailsStrengthSoTheRangeStartsHigher)
{
    for (const char separator : kSeparators) {
        SCOPED_TRACE(separator);
        TRafterInput input = DefaultInput(separator);
        input.TextB = WithSeparator("2,4", separator);
        const TSafeRange range = FindSafeRange(input, separator, TRangeQuantity::SpanA);
        // The range covers 0,05 m to 2,35 m. A search that assumed the first grid value passes
        // would miss it.
        EXPECT_EQ(range.From, 5);
        EXPECT_EQ(range.To, 235);
        // The failure below the range does not appear in the range itself, so it is checked by a
        // direct run.
        EXPECT_EQ(RunDirectly(input, separator, TRangeQuantity::SpanA, 1), TDirect::Strength);
        ExpectMaximalRange(input, separator, TRangeQuantity::SpanA, range);
    }
}

// --- Which range, when there are several ----------------------------------------------------

struct TChoiceRow {
    const char *Name;
    // Goes into the input unchanged, without WithSeparator, so a row must give a span B without a
    // fraction, as "6" and "-1" are.
    const char *SpanB;
    TSectionSize Section;
    const char *TypedSpanA; // with ','
    int From;
    int To;
    TEnd LimitedBy;
};

// A long span B with a 150 × 200 section passes twice: while span A is short, and again once span
// A is long enough to take over the deflection with its own, larger limit. A span B of -1 m makes
// span A of 1 m a zero division (the spans cancel), which splits the grid in two.
const TChoiceRow kChoiceRows[] = {
    { "typed value fails: the lowest range", "6", { 150, 200 }, "3", 61, 175, kDeflection },
    { "typed value passes: its own range", "6", { 150, 200 }, "5", 425, 539, kStrength },
    { "typed value between grid values: rounded down",
      "6",
      { 150, 200 },
      "4,259",
      425,
      539,
      kStrength },
    { "typed value past the grid's first value of its range",
      "6",
      { 150, 200 },
      "5,39",
      425,
      539,
      kStrength },
    { "an error at a grid value ends the range", "-1", { 50, 150 }, "0,5", 1, 99, kError },
    { "the range just above the error", "-1", { 50, 150 }, "1,5", 101, 171, kStrength },
    { "typed value passes but its grid value is the error: the lowest range",
      "-1",
      { 50, 150 },
      "1,005",
      1,
      99,
      kError },
};

// The typed value first has to pass by itself; then the range holding the grid value at or below
// it is chosen. Typed 3 m fails, lying between 61..175 and 425..539, so the lowest range is given.
// Typed 1,005 passes but rounds down to index 100, the error, so 1..99 is given; rounding up to
// 101 would have given 101..171.
TEST(FindSafeRange, TheRangeHoldingAPassingTypedValueElseTheLowest)
{
    for (const char separator : kSeparators) {
        for (const TChoiceRow &row : kChoiceRows) {
            SCOPED_TRACE(std::string(row.Name) + " with " + separator);
            TRafterInput input = WithSection(DefaultInput(separator), row.Section);
            input.TextB = row.SpanB;
            input.TextA = WithSeparator(row.TypedSpanA, separator);
            const TSafeRange range = FindSafeRange(input, separator, TRangeQuantity::SpanA);
            EXPECT_EQ(range.From, row.From);
            EXPECT_EQ(range.To, row.To);
            EXPECT_EQ(EndOf(range), row.LimitedBy);
            // Confirms each row's literals by direct runs, including that the error value just
            // above 99 really is an error.
            ExpectMaximalRange(input, separator, TRangeQuantity::SpanA, range);
        }
    }
}

TEST(FindSafeRange, ATypedValuePassingOffItsGridValueIsTheCaseTheRuleIsAbout)
{
    // The last row above is only what it claims when the typed 1,005 passes and 1,00 does not.
    TRafterInput input = WithSection(DefaultInput(), { 50, 150 });
    input.TextB = "-1";
    input.TextA = "1,005";
    // Spans of 1,005 m and -1 m do not quite cancel, so this run completes, while index 100 is
    // written "1,00" and does cancel.
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    ASSERT_TRUE(outcome.Completed);
    EXPECT_TRUE(outcome.Results.Check.StrengthOk && outcome.Results.Check.DeflectionOk);
    EXPECT_EQ(RunDirectly(input, ',', TRangeQuantity::SpanA, 100), TDirect::Error);
}

// --- The tails ------------------------------------------------------------------------------

TEST(FindSafeRange, SpacingDoesNotApplyToGivenLoadsWhileSpanADoes)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    const TSafeRanges ranges = FindSafeRanges(input, ',');
    // Distinct from NoRange: here the quantity has no bearing on the result, whereas NoRange means
    // that the grid was tried and nothing passed.
    EXPECT_EQ(ranges.RafterSpacing.LimitedBy, TRangeLimit::NotApplicable);
    EXPECT_FALSE(HasSafeRange(ranges.RafterSpacing));
    EXPECT_EQ(ranges.RafterSpacing.From, 0);
    EXPECT_EQ(ranges.RafterSpacing.To, 0);
    ExpectMaximalRange(input, ',', TRangeQuantity::SpanA, ranges.SpanA);
}

TEST(FindSafeRange, NoGridValuePassingIsNoRange)
{
    // Over a 30 m span B a 40 × 75 rafter does not even carry its own weight: whatever span A is,
    // and at whatever spacing.
    TRafterInput input = WithSection(DefaultInput(), { 40, 75 });
    // This value matters only in the spacing search; the span A search replaces it with each grid
    // value.
    input.TextA = "30";
    input.TextB = "30";
    for (const TRangeQuantity quantity : { TRangeQuantity::SpanA, TRangeQuantity::RafterSpacing }) {
        const TSafeRange range = FindSafeRange(input, ',', quantity);
        EXPECT_EQ(range.LimitedBy, TRangeLimit::NoRange);
        EXPECT_FALSE(HasSafeRange(range));
        EXPECT_EQ(range.From, 0);
        EXPECT_EQ(range.To, 0);
        // Tries the whole of both grids, 3500 runs in all, because a single passing value would
        // make NoRange wrong.
        for (int index = 1; index <= GridSize(quantity); ++index)
            ASSERT_NE(RunDirectly(input, ',', quantity, index), TDirect::Passes) << index;
    }
}

TEST(FindSafeRange, AnErrorAtEveryGridValueIsNoRange)
{
    TRafterInput input = DefaultInput();
    input.TextB = "0";
    input.TextA = "0";
    const TSafeRange range = FindSafeRange(input, ',', TRangeQuantity::SpanA);
    // Span B of 0 is a zero division in the deflection of span B, whatever span A is.
    EXPECT_EQ(range.LimitedBy, TRangeLimit::NoRange);
}

TEST(FindSafeRange, ARangeReachingTheGridsEndIsLimitedByNothing)
{
    // Short spans under a deep, wide section: every spacing up to 5 m passes.
    TRafterInput input = WithSection(DefaultInput(), { 250, 250 });
    input.TextA = "1";
    input.TextB = "1";
    const TSafeRange range = FindSafeRange(input, ',', TRangeQuantity::RafterSpacing);
    EXPECT_EQ(range.From, 1);
    EXPECT_EQ(range.To, 500);
    // Index 500 is 5000 mm, with no grid value above it to blame.
    EXPECT_EQ(range.LimitedBy, TRangeLimit::GridEnd);
    ExpectMaximalRange(input, ',', TRangeQuantity::RafterSpacing, range);
}

TEST(FindSafeRange, ATypedValuePastTheGridIsLookedForAtItsLastValue)
{
    TRafterInput input = WithSection(DefaultInput(), { 250, 250 });
    input.TextA = "1";
    input.TextB = "1";
    // This would be index 600 on a grid that ends at 500, so the search starts from 500, which
    // passes and belongs to the range 1..500.
    input.TextRafterSpacing = "6000";
    const TSafeRange range = FindSafeRange(input, ',', TRangeQuantity::RafterSpacing);
    EXPECT_EQ(range.To, 500);
    EXPECT_EQ(range.LimitedBy, TRangeLimit::GridEnd);
}

// --- The span table -------------------------------------------------------------------------

TEST(FindSafeRangeTable, EachRowIsItsSectionsOwnRangesInTheOrderGiven)
{
    const TRafterInput input = DefaultInput();
    // Deliberately not in order of size, so a table that sorted its rows would fail the size
    // comparison below.
    const std::vector<TSectionSize> sections = { { 50, 150 }, { 40, 75 }, { 100, 200 } };
    const std::vector<TSectionSafeRanges> table = FindSafeRangeTable(input, ',', sections);
    // Has to stop the test on a mismatch, since the loop indexes the table by the positions of
    // sections.
    ASSERT_EQ(table.size(), sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].Size.WidthMm, sections[i].WidthMm);
        EXPECT_EQ(table[i].Size.HeightMm, sections[i].HeightMm);
        // The expected row is found by writing the section into the input and searching again,
        // independently of the table.
        const TSafeRanges alone = FindSafeRanges(WithSection(input, sections[i]), ',');
        EXPECT_EQ(table[i].Ranges.SpanA.From, alone.SpanA.From);
        EXPECT_EQ(table[i].Ranges.SpanA.To, alone.SpanA.To);
        EXPECT_EQ(EndOf(table[i].Ranges.SpanA), EndOf(alone.SpanA));
        EXPECT_EQ(table[i].Ranges.RafterSpacing.From, alone.RafterSpacing.From);
        EXPECT_EQ(table[i].Ranges.RafterSpacing.To, alone.RafterSpacing.To);
        EXPECT_EQ(EndOf(table[i].Ranges.RafterSpacing), EndOf(alone.RafterSpacing));
    }
    // The typed section's row is the typed input's ranges.
    EXPECT_EQ(table[0].Ranges.SpanA.To, 262);
    EXPECT_EQ(table[1].Ranges.SpanA.LimitedBy, TRangeLimit::NoRange);
    // For 40 × 75 the two searches part: at the typed spacing no span A passes, yet at the typed
    // spans the spacing may go up to index 13, which is 130 mm.
    EXPECT_EQ(table[1].Ranges.RafterSpacing.To, 13);
}

TEST(FindSafeRangeTable, TheStandardSectionsGiveSeventyTwoRows)
{
    // Checks only that no section is dropped or added, not what the rows contain.
    EXPECT_EQ(FindSafeRangeTable(DefaultInput(), ',', StandardSawnSections()).size(), 72u);
}

} // namespace
