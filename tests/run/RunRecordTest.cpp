/*
 * Checks what MakeRunRecord keeps of a finished calculation: the input, separator, report lines
 * and results, the diagrams or the reason for their absence, and the rafter file's path and shown
 * name. FullRecordOf supplies records with diagrams and safe ranges asked for. The expected side
 * is either calculated again from the same input or written out as literal text, so the
 * comparisons rely on equal inputs giving equal results. The last test turns to the report lines
 * and ties each one to the check it speaks for.
 */
#include "run/RunRecord.h"

#include "calc/Calculation.h"
#include "calc/NumberFormat.h"
#include "run/BeamDiagramsText.h"
#include "tests/calc/DefaultInput.h"
#include "tests/run/RecordOf.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A record with its diagrams and safe ranges, as the window makes it.
TRunRecord FullRecordOf(const TRafterInput &input, char separator,
                        const std::filesystem::path &file = {})
{
    return RecordOf(input, separator, TRecordDiagrams::Computed, TRecordRanges::Computed, file);
}

// Given loads of 10^37 kg/m on spans of 1 m and 1 mm: the run completes, its diagrams leave the
// single range.
TRafterInput BeyondTheDiagramsRange()
{
    TRafterInput input = DefaultInput('.');
    input.UseGivenLoads = true;
    // A single reaches about 3.4·10^38, so 10^37 itself still fits and it is a value worked out
    // from it that overflows. The texts use a point, so the record must be made with '.' too.
    input.TextGivenDesign = "1e37";
    input.TextGivenNormative = "1";
    input.TextA = "1";
    input.TextB = "0.001";
    return input;
}

TEST(MakeRunRecord, HoldsTheRunAsCalculatedWithItsOwnSeparator)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        const TRafterInput input = DefaultInput(separator);
        // The input is run a second time here because RecordOf moves its own outcome into the
        // record and leaves nothing to compare with.
        const TCalculationOutcome outcome = RunCalculation(input, separator);
        const TRunRecord record = FullRecordOf(input, separator);

        EXPECT_EQ(record.Input.TextSnowFactor, input.TextSnowFactor);
        EXPECT_EQ(record.DecimalSeparator, separator);
        // Asserted first, since the loop indexes the outcome's lines by the record's count.
        ASSERT_EQ(record.ReportLines.size(), outcome.ReportLines.size());
        for (std::size_t i = 0; i < record.ReportLines.size(); ++i) {
            EXPECT_EQ(record.ReportLines[i].Text, outcome.ReportLines[i].Text);
            EXPECT_EQ(record.ReportLines[i].Colour, outcome.ReportLines[i].Colour);
            EXPECT_EQ(record.ReportLines[i].Verdict, outcome.ReportLines[i].Verdict);
        }
        EXPECT_EQ(record.Results.Check.DeflectionMm, outcome.Results.Check.DeflectionMm);
    }
}

TEST(MakeRunRecord, KeepsTheDiagramsComputedOnce)
{
    const TRunRecord record = FullRecordOf(DefaultInput(), ',');
    ASSERT_TRUE(record.Diagrams);
    EXPECT_TRUE(record.DiagramsFailure.empty());
    // The same diagrams the calculation gives for the run's records, bit for bit.
    const TBeamDiagrams expected = ComputeBeamDiagrams(record.Results);
    // These comparisons are exact, without a tolerance, so they hold only when both sides come
    // from the same arithmetic on the same results.
    EXPECT_EQ(record.Diagrams->SupportMoment.Value, expected.SupportMoment.Value);
    EXPECT_EQ(record.Diagrams->DesignReactions.Middle, expected.DesignReactions.Middle);
    // The moment curve is compared by its number of points, not point by point.
    EXPECT_EQ(record.Diagrams->SpanA.Moment.size(), expected.SpanA.Moment.size());
    EXPECT_EQ(record.Diagrams->SpanB.DeflectionExtreme.Value,
              expected.SpanB.DeflectionExtreme.Value);
}

TEST(MakeRunRecord, SkipsTheDiagramsWhenNoViewShowsThem)
{
    const TRafterInput input = DefaultInput();
    const TRunRecord record = MakeRunRecord(input, ',', RunCalculation(input, ','), {},
                                            TRecordDiagrams::Skipped, TRecordRanges::Skipped);
    // No diagrams together with an empty failure text means that none were asked for. The tests
    // below show the other case, where diagrams were asked for and the text gives the reason they
    // are missing.
    EXPECT_FALSE(record.Diagrams);
    EXPECT_TRUE(record.DiagramsFailure.empty());
    EXPECT_EQ(record.ReportLines.size(), 10u);
}

TEST(MakeRunRecord, ARunBeyondTheDiagramsRangeKeepsItsReportAndSaysWhy)
{
    const TRunRecord record = FullRecordOf(BeyondTheDiagramsRange(), '.');
    EXPECT_FALSE(record.Diagrams);
    EXPECT_EQ(record.DiagramsFailure,
              "Эпюры этого расчета построить нельзя: их значения выходят за пределы чисел, с "
              "которыми работает расчет (Floating point overflow).");
    ASSERT_EQ(record.ReportLines.size(), 10u);
    EXPECT_EQ(record.ReportLines.front().Text, "Прочность не обеспечена.");
}

TEST(MakeRunRecord, ARunWithASpanTooShortToDrawKeepsItsReportAndNamesTheSpan)
{
    TRafterInput input = DefaultInput();
    // 0,0005 m is 0.5 mm, below the 1 mm named in the message; the comma matches the separator
    // passed on the next line.
    input.TextB = "0,0005";
    const TRunRecord record = FullRecordOf(input, ',');
    EXPECT_FALSE(record.Diagrams);
    EXPECT_EQ(record.DiagramsFailure,
              "Эпюры этого расчета построить нельзя: пролет В короче 1 мм по скату, на рисунке "
              "он сливается с опорой.");
    EXPECT_EQ(record.ReportLines.size(), 10u);
}

TEST(MakeRunRecord, NamesTheRafterFileWithoutItsFolderAndKeepsItsBytes)
{
    struct TCase {
        const char *Name;
        std::filesystem::path Path;
        std::string FileName;
    };
    // FilePath must keep the raw bytes while FileName holds text fit to show. In the fourth case
    // each of the five non-UTF-8 bytes becomes one U+FFFD; in the last, byte 0x1B becomes the text
    // [U+001B] and the printable [2J behind it stays.
    const TCase cases[] = {
        { "no file", {}, "" },
        { "a file in a folder", "/дом/крыши/крыша.morvalet", "крыша.morvalet" },
        { "a name as typed", "крыша.morvalet", "крыша.morvalet" },
        // Bytes that are not UTF-8 and control characters are named, never passed on.
        { "bytes of another encoding", "/tmp/\xEA\xF0\xFB\xF8\xE0.morvalet",
          "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD.morvalet" },
        { "a control character", "/tmp/a\x1B[2Jb.morvalet", "a[U+001B][2Jb.morvalet" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TRunRecord record = FullRecordOf(DefaultInput(), ',', c.Path);
        EXPECT_EQ(record.FilePath, c.Path);
        // Path equality compares element by element and would accept a doubled slash as equal; the
        // native strings prove that the bytes are unchanged.
        EXPECT_EQ(record.FilePath.native(), c.Path.native());
        EXPECT_EQ(record.FileName, c.FileName);
    }
}

TEST(ReportLines, EachStatesTheVerdictOfItsCheck)
{
    // The initial input: strength fails, deflection passes, so the verdicts tell the checks apart.
    const TRunRecord record = FullRecordOf(DefaultInput(), ',');
    const TSectionCheck &check = record.Results.Check;
    ASSERT_FALSE(check.StrengthOk);
    ASSERT_TRUE(check.DeflectionOk);
    // The expected verdicts in report order: strength and deflection stand at the first and second
    // lines and again at the fourth and fifth, and the remaining lines state no check.
    const TLineVerdict expected[] = {
        TLineVerdict::Strength, TLineVerdict::Deflection, TLineVerdict::None,
        TLineVerdict::Strength, TLineVerdict::Deflection, TLineVerdict::None,
        TLineVerdict::None,     TLineVerdict::None,       TLineVerdict::None,
        TLineVerdict::None,
    };
    ASSERT_EQ(record.ReportLines.size(), std::size(expected));
    for (std::size_t i = 0; i < record.ReportLines.size(); ++i) {
        SCOPED_TRACE(record.ReportLines[i].Text);
        const TReportLine &line = record.ReportLines[i];
        EXPECT_EQ(line.Verdict, expected[i]);
        // A line without a verdict must also give false, so false alone does not mean a failed
        // check. That is why the colour test below asks for a verdict as well.
        const bool passes = line.Verdict == TLineVerdict::Strength ? check.StrengthOk
                : line.Verdict == TLineVerdict::Deflection         ? check.DeflectionOk
                                                                   : false;
        EXPECT_EQ(LinePasses(line, check), passes);
        // A line that states a failed check is red (a passed one may be red too: from the
        // moment on the report stays red once a check fails).
        if (line.Verdict != TLineVerdict::None && !passes) {
            EXPECT_EQ(line.Colour, clRed);
        }
    }
}

} // namespace
