/*
 * Checks how the raw texts of a rafter calculation are described, validated and converted. The
 * table tests compare the per-field lookup functions with rows and keys written out by hand here,
 * so a mistake in the table cannot confirm itself. The same rows drive the validation tests, where
 * ValidateInput has to report the first empty text of the chosen mode. The conversion tests then
 * call ParseInput directly, without validating first, and pin exact single values, the error
 * raised and which bad text is quoted. UseGivenLoads selects between computed and given loads
 * throughout, and with it the texts that count.
 */
#include "calc/Input.h"

#include "TestSupport.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

// One expected field of one mode. Name ends up in a generated test name, so it may hold only
// letters, digits and underscores and must be unique across both modes; hence the "Given" prefix
// on the second group.
struct TRequiredRow {
    const char *Name;
    bool Given;
    // A pointer to member lets a test blank or address the text without going through FieldText,
    // which is itself under test.
    std::string TRafterInput::*Text;
    TInputField Field;
    const char *Message;
};

// Order matters: within one mode the rows stand in the expected check order, and both
// RequiredFields and ValidateInputNames rely on it. The first five fields occur in both modes, so
// 12 computed rows and 7 given rows cover 14 distinct fields. Messages are compared character by
// character, so a Latin letter in place of a similar Cyrillic one counts as a difference.
const TRequiredRow kRequiredRows[] = {
    { "SpanA", false, &TRafterInput::TextA, ifA, "Укажите длину пролета А." },
    { "SpanB", false, &TRafterInput::TextB, ifB, "Укажите длину пролета B." },
    { "Slope", false, &TRafterInput::TextSlope, ifSlope, "Укажите укол наклона стропильной ноги." },
    { "RafterWidth", false, &TRafterInput::TextRafterWidth, ifRafterWidth,
      "Укажите ширину сечения стропильной ноги." },
    { "RafterHeight", false, &TRafterInput::TextRafterHeight, ifRafterHeight,
      "Укажите высоту сечения стропильной ноги." },
    { "RafterSpacing", false, &TRafterInput::TextRafterSpacing, ifRafterSpacing,
      "Укажите шаг стропильных ног." },
    { "BattenWidth", false, &TRafterInput::TextBattenWidth, ifBattenWidth,
      "Укажите ширину сечения обрешетки." },
    { "BattenHeight", false, &TRafterInput::TextBattenHeight, ifBattenHeight,
      "Укажите высоту сечения обрешетки." },
    { "BattenSpacing", false, &TRafterInput::TextBattenSpacing, ifBattenSpacing,
      "Укажите шаг обрешетки." },
    { "Roofing", false, &TRafterInput::TextRoofing, ifRoofing, "Укажите вес покрытия." },
    { "Snow", false, &TRafterInput::TextSnow, ifSnow, "Укажите снеговую нагрузку." },
    { "SnowFactor", false, &TRafterInput::TextSnowFactor, ifSnowFactor,
      "Укажите коэффициент запаса по снеговой нагрузке." },
    { "GivenSpanA", true, &TRafterInput::TextA, ifA, "Укажите длину пролета А." },
    { "GivenSpanB", true, &TRafterInput::TextB, ifB, "Укажите длину пролета B." },
    { "GivenSlope", true, &TRafterInput::TextSlope, ifSlope,
      "Укажите укол наклона стропильной ноги." },
    { "GivenRafterWidth", true, &TRafterInput::TextRafterWidth, ifRafterWidth,
      "Укажите ширину сечения стропильной ноги." },
    { "GivenRafterHeight", true, &TRafterInput::TextRafterHeight, ifRafterHeight,
      "Укажите высоту сечения стропильной ноги." },
    { "GivenDesign", true, &TRafterInput::TextGivenDesign, ifGivenDesign,
      "Укажите расчетную нагрузку." },
    { "GivenNormative", true, &TRafterInput::TextGivenNormative, ifGivenNormative,
      "Укажите нормативную нагрузку." },
};

// The keys name the texts outside the program (in files, for instance), so they never change.
const char *const kStableKeys[kInputFieldCount] = {
    "spanA",         "spanB",       "slope",        "rafterWidth",    "rafterHeight",
    "rafterSpacing", "battenWidth", "battenHeight", "battenSpacing",  "roofing",
    "snow",          "snowFactor",  "givenDesign",  "givenNormative",
};

// std::span has no equality operator, so the fields are copied into a vector that EXPECT_EQ can
// compare and print.
std::vector<TInputField> AsVector(std::span<const TInputField> fields)
{
    return { fields.begin(), fields.end() };
}

// The fields of one mode in the order of the hand-written rows above.
std::vector<TInputField> RequiredFields(bool given)
{
    std::vector<TInputField> fields;
    for (const TRequiredRow &row : kRequiredRows) {
        // For given loads this keeps seven fields, from ifA to ifRafterHeight and then
        // ifGivenDesign and ifGivenNormative.
        if (row.Given == given)
            fields.push_back(row.Field);
    }
    return fields;
}

TEST(InputFieldTable, HasOneRowPerFieldInTheOrderOfTheFields)
{
    // The loop turns indexes into fields, so it relies on the enumerators running from 0 to
    // kInputFieldCount - 1 without gaps. kStableKeys has to follow the same order.
    for (int i = 0; i < kInputFieldCount; ++i) {
        const auto field = static_cast<TInputField>(i);
        SCOPED_TRACE(kStableKeys[i]);
        // A row that sits at the wrong index is caught here, because it carries the field it
        // belongs to.
        EXPECT_EQ(InputFieldRow(field).Field, field);
        EXPECT_STREQ(InputFieldRow(field).Key, kStableKeys[i]);
    }
}

TEST(InputFieldTable, KeysTextsAndValuesAreEachUsedOnce)
{
    std::set<std::string> keys;
    for (int i = 0; i < kInputFieldCount; ++i) {
        const TInputFieldRow &row = InputFieldRow(static_cast<TInputField>(i));
        keys.insert(row.Key);
        // Comparing each row only with the earlier ones visits every pair once, and a failure can
        // name both keys involved.
        for (int j = 0; j < i; ++j) {
            const TInputFieldRow &earlier = InputFieldRow(static_cast<TInputField>(j));
            EXPECT_NE(row.Text, earlier.Text) << row.Key << " and " << earlier.Key;
            EXPECT_NE(row.Value, earlier.Value) << row.Key << " and " << earlier.Key;
        }
    }
    // A repeated key collapses in the set, so one duplicate among 14 fields would leave a size of
    // 13.
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(kInputFieldCount));
}

// Against the hand-written rows: the text FieldText reaches and the message a missing one gets.
TEST(InputFieldTable, NamesTheTextAndTheMessageOfEachField)
{
    TRafterInput input;
    // Reading through a const reference exercises FieldText for a const input as well as for a
    // modifiable one.
    const TRafterInput &constInput = input;
    for (const TRequiredRow &row : kRequiredRows) {
        SCOPED_TRACE(row.Name);
        // Addresses are compared, not contents: the texts of a fresh input are all empty, so equal
        // contents would not show that the right member was reached.
        EXPECT_EQ(&FieldText(input, row.Field), &(input.*row.Text));
        EXPECT_EQ(&FieldText(constInput, row.Field), &(input.*row.Text));
        EXPECT_STREQ(InputFieldRow(row.Field).MissingMessage, row.Message);
    }
}

// The window's starting texts, which blame puts back one at a time: the snow factor's fraction is
// written with the separator asked for, every other text has none.
TEST(InputFieldTable, InitialTextsAreTheWindowsStartingTexts)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        const TRafterInput window = DefaultInput(separator);
        for (int field = 0; field < kInputFieldCount; ++field) {
            const auto f = static_cast<TInputField>(field);
            EXPECT_EQ(InitialFieldText(f, separator), FieldText(window, f)) << field;
        }
    }
    // The loop above only shows that two functions agree with each other. These literals fix the
    // actual text, so both cannot drift together unnoticed.
    EXPECT_EQ(InitialFieldText(ifSnowFactor, ','), "1,6");
    EXPECT_EQ(InitialFieldText(ifSnowFactor, '.'), "1.6");
}

// Every field appears once in the check order of each mode that reads it, in the order of the
// hand-written rows, and in no other mode; no field is read by neither mode.
TEST(InputFieldTable, EachModeChecksExactlyItsFieldsOnceInTheirOrder)
{
    // Collects the fields of both modes. The five shared ones count once, giving 12 + 7 - 5 = 14.
    std::set<TInputField> readByAny;
    for (const bool given : { false, true }) {
        SCOPED_TRACE(given ? "given loads" : "computed loads");
        const std::vector<TInputField> expected = RequiredFields(given);
        // Comparing whole vectors catches a missing, repeated, extra or misplaced field in one go.
        EXPECT_EQ(AsVector(FieldsInCheckOrder(given)), expected);
        for (int i = 0; i < kInputFieldCount; ++i) {
            const auto field = static_cast<TInputField>(i);
            const bool read = std::find(expected.begin(), expected.end(), field) != expected.end();
            // Fields outside the mode are tested too, so IsFieldRead must also answer false where
            // it should.
            EXPECT_EQ(IsFieldRead(field, given), read) << kStableKeys[i];
            if (read)
                readByAny.insert(field);
        }
    }
    EXPECT_EQ(readByAny.size(), static_cast<std::size_t>(kInputFieldCount));
}

// The one difference between the two orders: the given normative load is converted before the
// given design load, though it is checked after it.
TEST(InputFieldTable, ConversionOrderDiffersOnlyByTheNormativeLoadBeforeTheDesignLoad)
{
    EXPECT_EQ(AsVector(FieldsInConversionOrder(false)), AsVector(FieldsInCheckOrder(false)));

    std::vector<TInputField> expected = AsVector(FieldsInCheckOrder(true));
    const auto design = std::find(expected.begin(), expected.end(), ifGivenDesign);
    const auto normative = std::find(expected.begin(), expected.end(), ifGivenNormative);
    // The swap below dereferences both iterators, so the test has to stop here if either field is
    // absent.
    ASSERT_NE(design, expected.end());
    ASSERT_NE(normative, expected.end());
    // Without this order the swap would build the wrong expectation: it must turn "design,
    // normative" into "normative, design".
    ASSERT_LT(design, normative);
    std::iter_swap(design, normative);
    EXPECT_EQ(AsVector(FieldsInConversionOrder(true)), expected);
}

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// messages; otherwise it would dump the bytes of the struct.
void PrintTo(const TRequiredRow &row, std::ostream *out)
{
    *out << row.Name;
}

class ValidateInputNames : public testing::TestWithParam<TRequiredRow>
{
};

// Each row empties its own text and every text checked after it in its mode, so that the row's
// message is the first one met.
TEST_P(ValidateInputNames, TheFirstEmptyRequiredText)
{
    const TRequiredRow &row = GetParam();
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = row.Given;
    bool reached = false;
    for (const TRequiredRow &other : kRequiredRows) {
        // Rows of the other mode can point at the same text, such as TextA, and would start the
        // blanking in the wrong place.
        if (other.Given != row.Given)
            continue;
        // Once set, the flag stays set. For the "Roofing" row the texts for roofing, snow and snow
        // factor are emptied while the nine before them stay filled, so checking snow ahead of
        // roofing would give the wrong message.
        reached = reached || other.Text == row.Text;
        if (reached)
            input.*other.Text = "";
    }
    const auto missing = ValidateInput(input);
    // Stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->Message, row.Message);
    EXPECT_EQ(missing->Field, row.Field);
}

INSTANTIATE_TEST_SUITE_P(Order, ValidateInputNames, testing::ValuesIn(kRequiredRows),
                         [](const auto &info) { return std::string(info.param.Name); });

// Both modes check span A first, so the expected result does not depend on the mode a
// default-constructed input starts in.
TEST(ValidateInput, EveryTextEmptyNamesSpanA)
{
    const auto missing = ValidateInput(TRafterInput{});
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->Message, "Укажите длину пролета А.");
    EXPECT_EQ(missing->Field, ifA);
}

TEST(ValidateInput, LooksOnlyAtTheTextsOfTheMode)
{
    TRafterInput given = DefaultInput();
    given.UseGivenLoads = true;
    // These seven texts are exactly the ones that only the computed mode requires.
    given.TextRafterSpacing = given.TextBattenWidth = given.TextBattenHeight = "";
    given.TextBattenSpacing = given.TextRoofing = given.TextSnow = given.TextSnowFactor = "";
    EXPECT_FALSE(ValidateInput(given).has_value());

    TRafterInput computed = DefaultInput();
    computed.TextGivenDesign = computed.TextGivenNormative = "";
    EXPECT_FALSE(ValidateInput(computed).has_value());
}

// A blank, letters and a negative number all pass, since judging content is left to the
// conversion; ParseInput rejects the same single blank in ABlankIsNotANumber.
TEST(ValidateInput, TestsOnlyForEmptiness)
{
    TRafterInput input = DefaultInput();
    input.TextA = " ";
    input.TextB = "abc";
    input.TextSlope = "-5";
    EXPECT_FALSE(ValidateInput(input).has_value());
}

// Comparisons are exact on purpose. Nine significant digits identify a single uniquely, so
// 0.0500000007f is simply the single nearest to 0.05, and a result one step away would fail.
TEST(ParseInput, ConvertsMillimetresToMetresInExtendedBeforeRounding)
{
    const TRafterParameters p = ParseInput(DefaultInput(','), ',');
    EXPECT_EQ(p.SpanA, 3.0f);
    EXPECT_EQ(p.SpanB, 2.0f);
    EXPECT_EQ(p.SlopeDeg, 30.0f);
    EXPECT_EQ(p.RafterWidth, 0.0500000007f);
    EXPECT_EQ(p.RafterHeight, 0.150000006f);
    EXPECT_EQ(p.RafterSpacing, 1.20000005f);
    EXPECT_EQ(p.BattenWidth, 0.100000001f);
    EXPECT_EQ(p.BattenHeight, 0.0320000015f);
    EXPECT_EQ(p.BattenSpacing, 0.349999994f);
    EXPECT_EQ(p.RoofingWeight, 10.0f);
    EXPECT_EQ(p.SnowLoad, 120.0f);
    EXPECT_EQ(p.SnowFactor, 1.6f);
    // The given loads stay zero although DefaultInput fills their texts, which read as 200 and 130
    // in the other mode.
    EXPECT_EQ(p.GivenDesignLoad, 0.0f);
    EXPECT_EQ(p.GivenNormativeLoad, 0.0f);
    EXPECT_FALSE(p.UseGivenLoads);
    EXPECT_EQ(p.GradeText, "2");
}

TEST(ParseInput, GivenLoadsModeLeavesTheComputedFieldsZero)
{
    TRafterInput input = DefaultInput('.');
    input.UseGivenLoads = true;
    // These words would raise a conversion error if the given-loads mode touched them.
    input.TextSnowFactor = input.TextRoofing = "not read";
    const TRafterParameters p = ParseInput(input, '.');
    EXPECT_EQ(p.GivenDesignLoad, 200.0f);
    EXPECT_EQ(p.GivenNormativeLoad, 130.0f);
    EXPECT_EQ(p.RafterSpacing, 0.0f);
    EXPECT_EQ(p.BattenSpacing, 0.0f);
    EXPECT_EQ(p.SnowFactor, 0.0f);
    EXPECT_TRUE(p.UseGivenLoads);
}

// Conversion applies no range check to these values. The fraction survives the change of unit:
// "50,5" millimetres become 0.0505 metres.
TEST(ParseInput, AcceptsZeroNegativeAndFractionalMillimetres)
{
    TRafterInput input = DefaultInput();
    input.TextA = "0";
    input.TextSlope = "-30";
    input.TextRafterWidth = "50,5";
    const TRafterParameters p = ParseInput(input, ',');
    EXPECT_EQ(p.SpanA, 0.0f);
    EXPECT_EQ(p.SlopeDeg, -30.0f);
    EXPECT_EQ(p.RafterWidth, 0.0505f);
}

// A pair of texts to spoil at the same time; First is the one whose conversion is expected to fail
// before Second is reached.
struct TConversionRow {
    const char *Name;
    bool Given;
    std::string TRafterInput::*First;
    std::string TRafterInput::*Second;
};

void PrintTo(const TConversionRow &row, std::ostream *out)
{
    *out << row.Name;
}

class ParseInputNames : public testing::TestWithParam<TConversionRow>
{
};

// Both texts are bad; the one converted first is the one the error quotes.
TEST_P(ParseInputNames, TheFirstTextThatIsNotANumber)
{
    const TConversionRow &row = GetParam();
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = row.Given;
    // The two bad texts differ so that the quoted one reveals which was converted first.
    input.*row.First = "first?";
    input.*row.Second = "second?";
    ExpectCalcError([&] { ParseInput(input, ','); }, TErrorKind::ConvertError,
                    "'first?' is not a valid floating point value");
}

// Each pair consists of neighbours in the conversion order of its mode, so swapping those two
// conversions fails a row. NormativeBeforeDesign is the case where conversion runs against the
// check order.
INSTANTIATE_TEST_SUITE_P(
        Order, ParseInputNames,
        testing::Values(
                TConversionRow{ "SpanABeforeSpanB", false, &TRafterInput::TextA,
                                &TRafterInput::TextB },
                TConversionRow{ "SlopeBeforeWidth", false, &TRafterInput::TextSlope,
                                &TRafterInput::TextRafterWidth },
                TConversionRow{ "HeightBeforeSpacing", false, &TRafterInput::TextRafterHeight,
                                &TRafterInput::TextRafterSpacing },
                TConversionRow{ "BattenSpacingBeforeRoofing", false,
                                &TRafterInput::TextBattenSpacing, &TRafterInput::TextRoofing },
                TConversionRow{ "SnowBeforeSnowFactor", false, &TRafterInput::TextSnow,
                                &TRafterInput::TextSnowFactor },
                TConversionRow{ "NormativeBeforeDesign", true, &TRafterInput::TextGivenNormative,
                                &TRafterInput::TextGivenDesign },
                TConversionRow{ "HeightBeforeGivenLoads", true, &TRafterInput::TextRafterHeight,
                                &TRafterInput::TextGivenNormative }),
        [](const auto &info) { return std::string(info.param.Name); });

TEST(ParseInput, ConvertsOnlyTheTextsOfTheMode)
{
    TRafterInput computed = DefaultInput();
    computed.TextGivenDesign = computed.TextGivenNormative = "letters";
    EXPECT_NO_THROW(ParseInput(computed, ','));

    TRafterInput given = DefaultInput();
    given.UseGivenLoads = true;
    // Only texts that the given-loads mode skips are spoiled, so any attempt to convert one would
    // throw.
    given.TextRafterSpacing = given.TextBattenSpacing = given.TextSnowFactor = "letters";
    EXPECT_NO_THROW(ParseInput(given, ','));
}

TEST(ParseInput, ABlankIsNotANumber)
{
    TRafterInput input = DefaultInput();
    input.TextA = " ";
    ExpectCalcError([&] { ParseInput(input, ','); }, TErrorKind::ConvertError,
                    "' ' is not a valid floating point value");
}

// The largest single is about 3.4e38, so "1e39" is a well-formed number that does not fit and is
// reported as overflow, not as a conversion error.
TEST(ParseInput, ANumberTooLargeForASingleOverflows)
{
    TRafterInput input = DefaultInput();
    input.TextSnow = "1e39";
    ExpectCalcError([&] { ParseInput(input, ','); }, TErrorKind::Overflow,
                    "Floating point overflow");
    // Underflow is no error: 1e-50 lies below the smallest subnormal single, about 1.4e-45, and
    // becomes zero.
    input.TextSnow = "1e-50";
    EXPECT_EQ(ParseInput(input, ',').SnowLoad, 0.0f);
}

} // namespace
