/*
 * Checks how safe ranges are turned into words, keys and numbers, and how they pass from the
 * record into the document's section table. The first tests hand made-up ranges straight to the
 * wording functions; the later ones run the calculation, ask MakeRunRecord for ranges or skip
 * them, and look at the record or at the last rows of the table. The bounds of a range are grid
 * steps, not lengths: a span step is 0.01 m and a spacing step 10 mm, so 262 reads 2,62 m and 96
 * reads 960 mm.
 */
#include "run/SafeRangeWording.h"

#include "calc/Calculation.h"
#include "run/RunDocumentContent.h"
#include "run/RunRecord.h"
#include "tests/calc/DefaultInput.h"
#include "tests/run/RecordOf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns each comma of an expected text into the given separator, so that one literal serves both.
// A text with a comma used as punctuation would be spoiled by it.
std::string WithSeparator(std::string text, char separator)
{
    for (char &c : text) {
        if (c == ',')
            c = separator;
    }
    return text;
}

// The words the user reads and the key morvalet-check's JSON gives, for what ends a range.
TEST(RangeLimitWords, NameEachLimitInRussianAndByItsKey)
{
    using enum TSectionCheckKind;
    struct TCase {
        TRangeLimit Limit;
        TFailedChecks Failed;
        const char *Words, *Key;
    };
    // The pair of failed checks is passed as deflection, then strength, yet the words name
    // strength first: the order of the list must not decide the wording.
    const TCase cases[] = {
        { TRangeLimit::FailedChecks, FailedChecksOf({ Strength }), "прочность", "strength" },
        { TRangeLimit::FailedChecks, FailedChecksOf({ Deflection }), "прогиб", "deflection" },
        { TRangeLimit::FailedChecks, FailedChecksOf({ Deflection, Strength }), "прочность и прогиб",
          "both" },
        { TRangeLimit::Error, {}, "ошибка расчета", "error" },
        { TRangeLimit::GridEnd, {}, "конец сетки", "none" },
        { TRangeLimit::NoRange, {}, "нет", "no-range" },
        { TRangeLimit::NotApplicable, {}, "не применяется", "not-applicable" },
        // A value no range carries, and failed checks naming none, read as an error rather
        // than as nothing.
        { static_cast<TRangeLimit>(99), {}, "ошибка расчета", "error" },
        { TRangeLimit::FailedChecks, {}, "ошибка расчета", "error" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Key);
        // The bounds 1 and 2 carry no meaning here, since words and key must follow from the limit
        // and the failed checks alone.
        const TSafeRange range{ 1, 2, c.Limit, c.Failed };
        EXPECT_EQ(RangeLimitWords(range), c.Words);
        EXPECT_EQ(RangeLimitKey(range), c.Key);
    }
}

TEST(RangeQuantityWords, NameTheQuantityInASentenceWithItsFieldsUnit)
{
    const TRangeQuantityWords &spanA = RangeQuantityWords(TRangeQuantity::SpanA);
    // The entry states its own quantity; comparing it catches an entry fetched for the wrong one.
    EXPECT_EQ(spanA.Quantity, TRangeQuantity::SpanA);
    EXPECT_STREQ(spanA.Name, "пролет А");
    EXPECT_STREQ(spanA.Unit, "м");
    const TRangeQuantityWords &spacing = RangeQuantityWords(TRangeQuantity::RafterSpacing);
    EXPECT_EQ(spacing.Quantity, TRangeQuantity::RafterSpacing);
    EXPECT_STREQ(spacing.Name, "шаг стропил");
    EXPECT_STREQ(spacing.Unit, "мм");
}

TEST(SafeRangeText, ReadsUpToFromTheGridsStartAndFromToElsewhere)
{
    struct TRow {
        TSafeRange Range;
        TRangeQuantity Quantity;
        const char *Text; // with ','
    };
    // A start at step 1 reads as "до" and the end; another start is written out, even where both
    // bounds are equal. Span steps are divided by 100 and shown with two decimals, 235 giving
    // 2,35; spacing steps are multiplied by 10 and shown whole, 500 giving 5000. Where there is no
    // range or it does not apply, the zero bounds are not printed. The failed checks are left out
    // of the rows because this text does not name what ends the range.
    const TRow rows[] = {
        { { 1, 262, TRangeLimit::FailedChecks }, TRangeQuantity::SpanA, "до 2,62" },
        { { 5, 235, TRangeLimit::FailedChecks }, TRangeQuantity::SpanA, "0,05…2,35" },
        { { 1, 3000, TRangeLimit::GridEnd }, TRangeQuantity::SpanA, "до 30,00" },
        { { 100, 100, TRangeLimit::Error }, TRangeQuantity::SpanA, "1,00…1,00" },
        { { 1, 96, TRangeLimit::FailedChecks }, TRangeQuantity::RafterSpacing, "до 960" },
        { { 3, 500, TRangeLimit::GridEnd }, TRangeQuantity::RafterSpacing, "30…5000" },
        { { 0, 0, TRangeLimit::NoRange }, TRangeQuantity::SpanA, "нет" },
        { { 0, 0, TRangeLimit::NotApplicable }, TRangeQuantity::RafterSpacing, "не применяется" },
    };
    for (const char separator : { ',', '.' }) {
        for (const TRow &row : rows) {
            SCOPED_TRACE(std::string(row.Text) + " with " + separator);
            EXPECT_EQ(SafeRangeText(row.Range, row.Quantity, separator),
                      WithSeparator(row.Text, separator));
        }
    }
}

TEST(MakeRunRecord, HoldsTheSafeRangesExactlyWhenAskedFor)
{
    const TRafterInput input = DefaultInput();
    const TRunRecord full = RecordOf(input, ',', TRecordDiagrams::Computed,
                                     TRecordRanges::Computed);
    ASSERT_TRUE(full.SafeRanges);
    EXPECT_EQ(full.SafeRanges->SpanA.To, 262);
    EXPECT_EQ(full.SafeRanges->RafterSpacing.To, 96);
    // The two switches must work independently: diagrams without ranges here, ranges without
    // diagrams below.
    EXPECT_FALSE(
            RecordOf(input, ',', TRecordDiagrams::Computed, TRecordRanges::Skipped).SafeRanges);
    const TRunRecord rangesOnly = RecordOf(input, ',', TRecordDiagrams::Skipped,
                                           TRecordRanges::Computed);
    EXPECT_FALSE(rangesOnly.Diagrams);
    ASSERT_TRUE(rangesOnly.SafeRanges);
    EXPECT_EQ(rangesOnly.SafeRanges->SpanA.LimitedBy, TRangeLimit::FailedChecks);
    EXPECT_EQ(rangesOnly.SafeRanges->SpanA.Failed, FailedChecksOf({ TSectionCheckKind::Strength }));
}

// Copies the last count rows. A table with fewer rows gives an empty list, so the comparison fails
// instead of an iterator being formed before the table's beginning.
std::vector<std::vector<std::string>> LastRows(const TDocumentTable &table, std::size_t count)
{
    if (table.Rows.size() < count)
        return {};
    return { table.Rows.end() - static_cast<std::ptrdiff_t>(count), table.Rows.end() };
}

TEST(ComposeRunDocument, SectionTableEndsWithTheSafeRangesOfTheRecord)
{
    const TRunRecord record = RecordOf(DefaultInput(), ',', TRecordDiagrams::Skipped,
                                       TRecordRanges::Computed);
    const TRunDocumentContent content = ComposeRunDocument(record, "16.12.2026 11:30");
    // What ends the range goes into the label's brackets, the range into the second cell and its
    // unit into the third.
    EXPECT_EQ(LastRows(content.Section, 2),
              (std::vector<std::vector<std::string>>{
                      { "Безопасный пролет А (ограничивает: прочность)", "до 2,62", "м" },
                      { "Безопасный шаг стропил (ограничивает: прочность)", "до 960", "мм" } }));
}

TEST(ComposeRunDocument, SafeRangeRowsSayWhenThereIsNoneOrItDoesNotApply)
{
    // One input covers both cases: spans of 30 m, for which no safe span A is expected, and given
    // loads, with which the spacing range does not apply. Both rows then drop the bracketed limit
    // and leave the unit empty.
    TRafterInput input = DefaultInput('.');
    input.UseGivenLoads = true;
    input.TextA = "30";
    input.TextB = "30";
    TCalculationOutcome outcome = RunCalculation(input, '.');
    // Completion is asserted here, before the outcome is moved away. RecordOf would note a failed
    // run and still go on to make a record of it.
    ASSERT_TRUE(outcome.Completed);
    const TRunRecord record = MakeRunRecord(input, '.', std::move(outcome), {},
                                            TRecordDiagrams::Skipped, TRecordRanges::Computed);
    const TRunDocumentContent content = ComposeRunDocument(record, "16.12.2026 11:30");
    EXPECT_EQ(LastRows(content.Section, 2),
              (std::vector<std::vector<std::string>>{
                      { "Безопасный пролет А", "нет", "" },
                      { "Безопасный шаг стропил", "не применяется", "" } }));
}

TEST(ComposeRunDocument, ARecordWithoutSafeRangesHasNoSuchRows)
{
    const TRunRecord without = RecordOf(DefaultInput(), ',', TRecordDiagrams::Skipped,
                                        TRecordRanges::Skipped);
    const TRunRecord with = RecordOf(DefaultInput(), ',', TRecordDiagrams::Skipped,
                                     TRecordRanges::Computed);
    // Comparing the two sizes shows that the ranges add exactly two rows without fixing how many
    // others the table has. The empty moment does no harm, as the section table alone is read.
    EXPECT_EQ(ComposeRunDocument(without, "").Section.Rows.size() + 2,
              ComposeRunDocument(with, "").Section.Rows.size());
}

} // namespace
