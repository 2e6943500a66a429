/*
 * Checks how a run request turns into one of four outcomes: a record, a refusal, a missing field
 * message or an error. Expected values come partly from tables of domain cases and partly from
 * calling the calculation or the bill maker directly and comparing. Most tests change a few texts
 * of the default input, run it through one helper and assert which alternative the variant holds
 * before reading it. The last test applies the same domain cases to section selection, where the
 * typed section plays no part.
 */
#include "run/CalculateRun.h"

#include "calc/Calculation.h"
#include "calc/SectionSelection.h"
#include "run/ErrorBlame.h"
#include "run/RunWording.h"
#include "tests/calc/DefaultInput.h"
#include "tests/run/DomainCases.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

// Runs the input with an empty file and empty project details, and skips diagrams and ranges,
// since the tests that use it look at the kind of outcome, its message or the report lines.
TRunOutcome Outcome(const TRafterInput &input, char separator)
{
    return CalculateRun(TRunRequest{
            input, separator, {}, {}, TRecordDiagrams::Skipped, TRecordRanges::Skipped });
}

// Every boundary, just inside and just outside, in its mode and with both separators.
TEST(CalculateRun, RefusesJustOutsideEachBoundaryAndReportsJustInside)
{
    for (const TDomainCase &c : DomainCases()) {
        for (const char separator : { ',', '.' }) {
            SCOPED_TRACE(std::string(c.Name) + " " + separator);
            const TRafterInput inside = DomainInput(c, c.Inside, separator);
            const TRunOutcome reported = Outcome(inside, separator);
            // Asserted rather than expected, because std::get on another alternative would throw.
            ASSERT_TRUE(std::holds_alternative<TRunRecord>(reported));
            // Inside the domain the record is the calculation's own, to the last digit.
            const TCalculationOutcome direct = RunCalculation(inside, separator);
            const TRunRecord &record = std::get<TRunRecord>(reported);
            // Equal sizes must be certain before the loop indexes both lists with one counter.
            ASSERT_EQ(record.ReportLines.size(), direct.ReportLines.size());
            for (std::size_t i = 0; i < direct.ReportLines.size(); ++i)
                EXPECT_EQ(record.ReportLines[i].Text, direct.ReportLines[i].Text);

            const TRafterInput outside = DomainInput(c, c.Outside, separator);
            // Today's calculation completes with it: the refusal replaces a report.
            EXPECT_TRUE(RunCalculation(outside, separator).Completed);
            const TRunOutcome refused = Outcome(outside, separator);
            ASSERT_TRUE(std::holds_alternative<TRunRefusal>(refused));
            EXPECT_EQ(std::get<TRunRefusal>(refused).Field, c.Field);
            // The table holds one message per case; WithSeparator adapts it so that the same entry
            // serves both separators.
            EXPECT_EQ(std::get<TRunRefusal>(refused).Message, WithSeparator(c.Message, separator));
        }
    }
}

// The fields in the order of TInputField, each field's rules in their order, and only the
// fields the mode reads.
TEST(CalculateRun, RefusesTheFirstViolationInFieldOrderOfTheFieldsTheModeReads)
{
    // One input built from the defaults: GivenLoads picks the mode, Texts overwrites fields, and
    // Refused names the field the run must stop at.
    struct TCase {
        const char *Name;
        bool GivenLoads;
        std::vector<std::pair<TInputField, const char *>> Texts;
        std::optional<TInputField> Refused; // none: a report
    };
    // Texts are listed against the expected order where that matters: the slope of 120 is set
    // before the span of -2, yet the span is the one refused. In the last case a design load of 10
    // is not below the normative -1, so the run gets past the design field and stops at the
    // normative one.
    const TCase cases[] = {
        { "SpanBeforeSlope", false, { { ifSlope, "120" }, { ifB, "-2" } }, ifB },
        { "SpacingBeforeSnowFactor",
          false,
          { { ifSnowFactor, "0" }, { ifRafterSpacing, "0" } },
          ifRafterSpacing },
        { "GivenModeSkipsComputedFields",
          true,
          { { ifRafterSpacing, "0" }, { ifSnowFactor, "0" }, { ifSnow, "-5" } },
          std::nullopt },
        { "ComputedModeSkipsGivenLoads",
          false,
          { { ifGivenDesign, "1" }, { ifGivenNormative, "-5" } },
          std::nullopt },
        { "DesignBeforeNormative",
          true,
          { { ifGivenDesign, "-2" }, { ifGivenNormative, "-1" } },
          ifGivenDesign },
        { "NormativeNegativeUnderAnAdmittedDesign",
          true,
          { { ifGivenDesign, "10" }, { ifGivenNormative, "-1" } },
          ifGivenNormative },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRafterInput input = DefaultInput();
        input.UseGivenLoads = c.GivenLoads;
        // FieldText gives access to the text of the named field, so assigning to it edits input
        // itself.
        for (const auto &[field, text] : c.Texts)
            FieldText(input, field) = text;
        const TRunOutcome outcome = Outcome(input, ',');
        if (c.Refused) {
            ASSERT_TRUE(std::holds_alternative<TRunRefusal>(outcome));
            EXPECT_EQ(std::get<TRunRefusal>(outcome).Field, *c.Refused);
        } else {
            EXPECT_TRUE(std::holds_alternative<TRunRecord>(outcome));
        }
    }
}

// A run that ends in a message or an error keeps it, whatever the rules would say of its texts.
TEST(CalculateRun, KeepsTheMessagesAndErrorsOfRunsThatDoNotComplete)
{
    // The slope of 120 is there to compete with the empty snow text: the missing field must win
    // over a rule about another field.
    TRafterInput missing = DefaultInput();
    missing.TextSlope = "120";
    missing.TextSnow = "";
    const TRunOutcome message = Outcome(missing, ',');
    ASSERT_TRUE(std::holds_alternative<TMissingField>(message));
    EXPECT_EQ(std::get<TMissingField>(message).Field, ifSnow);
    EXPECT_EQ(std::get<TMissingField>(message).Message, "Укажите снеговую нагрузку.");

    struct TCase {
        const char *Name;
        bool GivenLoads;
        TInputField Field;
        const char *Text;
    };
    // Each text makes the calculation throw. The last two begin like negative numbers but are not
    // numbers, so they must end as errors and not as refusals of a negative value.
    const TCase errors[] = {
        { "ZeroSpan", false, ifA, "0" },
        { "ZeroHeight", false, ifRafterHeight, "0" },
        { "ZeroBattenSpacing", false, ifBattenSpacing, "0" },
        { "Slope90", false, ifSlope, "90" },
        { "GivenDesignZero", true, ifGivenDesign, "0" },
        { "NotANumber", false, ifSnow, "-12a" },
        { "NegativeNotANumber", true, ifA, "-1x" },
    };
    for (const TCase &c : errors) {
        SCOPED_TRACE(c.Name);
        TRafterInput input = DefaultInput();
        input.UseGivenLoads = c.GivenLoads;
        input.TextB = "-2"; // refused, were the run to complete
        // No case sets span B, so the -2 above stays in place and would show up as a refusal if
        // the rules were applied too early.
        FieldText(input, c.Field) = c.Text;
        std::string expected;
        // The expected message is taken from the calculation itself, which reports these inputs by
        // throwing ECalcError; the run must hand the same error back as a value.
        try {
            RunCalculation(input, ',');
        } catch (const ECalcError &error) {
            expected = error.Message();
        }
        // If nothing was thrown, expected is still empty, and the case stops here instead of
        // comparing against an empty text.
        ASSERT_FALSE(expected.empty());
        const TRunOutcome outcome = Outcome(input, ',');
        ASSERT_TRUE(std::holds_alternative<TRunError>(outcome));
        const TRunError &error = std::get<TRunError>(outcome);
        EXPECT_EQ(error.Error.Message(), expected);
        EXPECT_EQ(error.Explanation, ExplainInWindowWords(error.Error));
    }
}

// The record carries the request's file and details, and the parts it asks for.
TEST(CalculateRun, FillsTheRecordAsTheRequestAsks)
{
    TProjectDetails project;
    project.Object = "Жилой дом";
    project.Author = "Иванов И. И.";
    // Diagrams are skipped while ranges are computed, so the two choices are seen to work
    // independently of each other.
    const TRunOutcome outcome = CalculateRun(
            TRunRequest{ DefaultInput('.'), '.', "/tmp/крыша.morvalet", project,
                         TRecordDiagrams::Skipped, TRecordRanges::Computed });
    ASSERT_TRUE(std::holds_alternative<TRunRecord>(outcome));
    const TRunRecord &record = std::get<TRunRecord>(outcome);
    EXPECT_EQ(record.Project, project);
    // Just the last component of the requested path is kept, without the folder.
    EXPECT_EQ(record.FileName, "крыша.morvalet");
    EXPECT_EQ(record.DecimalSeparator, '.');
    EXPECT_FALSE(record.Diagrams);
    EXPECT_TRUE(record.SafeRanges);
}

// The record keeps the materials texts it was asked with and the bill of them, or its refusal; a
// request without them leaves both out.
TEST(CalculateRun, KeepsTheMaterialsAndTheirBill)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        TMaterialsTexts refused = InitialMaterialsTexts(separator);
        // Three slopes make the bill refuse, with a reason that names the number of slopes.
        refused.Slopes = "3";
        TMaterialsTexts priced = InitialMaterialsTexts(separator);
        // The price has a fraction, so it must be typed with the separator of the run.
        priced.RafterPrice = separator == ',' ? "12500,5" : "12500.5";
        // Four requests: no materials, the initial texts, the initial texts with a rafter price,
        // and texts whose bill is refused.
        for (const std::optional<TMaterialsTexts> &texts :
             { std::optional<TMaterialsTexts>(), std::optional(InitialMaterialsTexts(separator)),
               std::optional(priced), std::optional(refused) }) {
            TRunRequest request{
                DefaultInput(separator), separator, {}, {}, TRecordDiagrams::Skipped,
                TRecordRanges::Skipped,  texts
            };
            const TRunOutcome outcome = CalculateRun(request);
            // This holds for the refused materials too: a refused bill is stored inside the record
            // and does not turn the run into a refusal.
            ASSERT_TRUE(std::holds_alternative<TRunRecord>(outcome));
            const TRunRecord &record = std::get<TRunRecord>(outcome);
            EXPECT_EQ(record.Materials, texts);
            // A bill or its refusal is present exactly when materials were given.
            ASSERT_EQ(record.Bill.has_value(), texts.has_value());
            if (!texts)
                continue;
            // The expected bill is made from the record's own results, so the comparison covers
            // the bill and not the calculation again.
            const TBillOutcome expected = MakeBill(
                    BillRunOf(request.Input, separator, record.Results), *texts);
            // Both variants must hold the same alternative, or std::get on the record's bill below
            // would throw.
            ASSERT_EQ(record.Bill->index(), expected.index());
            if (const auto *bill = std::get_if<TBill>(&expected)) {
                EXPECT_EQ(BillLines(std::get<TBill>(*record.Bill), separator),
                          BillLines(*bill, separator));
                // The rafters have a cost just when their price text is filled in.
                EXPECT_EQ(std::get<TBill>(*record.Bill).Rafters.Cost.has_value(),
                          !texts->RafterPrice.empty());
            } else {
                EXPECT_EQ(std::get<TBillRefusal>(*record.Bill).Reason,
                          std::get<TBillRefusal>(expected).Reason);
                EXPECT_NE(std::get<TBillRefusal>(*record.Bill).Reason.find("Число скатов"),
                          std::string::npos);
            }
        }
    }
}

// The texts are quoted as typed, blanks and all, and the other field's text too.
TEST(CalculateRun, QuotesTheTypedTextsAsTyped)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    // 1e2 reads as 100, which is below the normative 130, so the design load is refused. The
    // leading blank here and the trailing one below must both survive in the message, hence its
    // double blank and the blank before the full stop.
    input.TextGivenDesign = " 1e2";
    input.TextGivenNormative = "130 ";
    const TRunOutcome outcome = Outcome(input, ',');
    ASSERT_TRUE(std::holds_alternative<TRunRefusal>(outcome));
    EXPECT_EQ(std::get<TRunRefusal>(outcome).Message,
              "q(расч), кг/м: введено  1e2, а допустимо не меньше нормативной нагрузки "
              "q(норм) = 130 .");
}

// «Подбор»: a refusal of a text the candidates share stops it; the typed section is not asked.
TEST(RefuseSelection, RefusesOnlyForTextsEveryCandidateShares)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        TRafterInput input = DefaultInput(separator);
        // Negative sizes in the section fields must not matter, because the selection tries the
        // standard sections in their place.
        input.TextRafterWidth = "-50";
        input.TextRafterHeight = "-150";
        const TSectionSelection typedOnly = SelectSection(input, separator, StandardSawnSections());
        // The selection has to finish first, so that the absence of a refusal below says something
        // about the typed sizes.
        ASSERT_TRUE(typedOnly.Completed);
        EXPECT_FALSE(RefuseSelection(input, separator, typedOnly));

        for (const TDomainCase &c : DomainCases()) {
            // Cases about the section's own width and height are left out, as selection does not
            // ask for those texts.
            if (c.Field == ifRafterWidth || c.Field == ifRafterHeight)
                continue;
            SCOPED_TRACE(c.Name);
            const TRafterInput inside = DomainInput(c, c.Inside, separator);
            EXPECT_FALSE(RefuseSelection(inside, separator,
                                         SelectSection(inside, separator, StandardSawnSections())));
            const TRafterInput outside = DomainInput(c, c.Outside, separator);
            // The selection passed in is made from the same input and separator as the texts being
            // judged.
            const auto refusal = RefuseSelection(
                    outside, separator, SelectSection(outside, separator, StandardSawnSections()));
            // Checked before refusal is dereferenced in the two lines that follow.
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->Field, c.Field);
            EXPECT_EQ(refusal->Message, WithSeparator(c.Message, separator));
        }
    }
}

} // namespace
