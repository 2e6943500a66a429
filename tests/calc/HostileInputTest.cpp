#include "calc/Calculation.h"

#include "TestSupport.h"

#include <ostream>
#include <string>
#include <vector>

// Whatever arrives in a field (typed or pasted: tens of thousands of characters, control
// characters, any script, stray bytes, numbers at the edges of the ranges), the run answers with
// one of the outcomes the window knows how to show, and quotes the text exactly as it came.

namespace {

// Every text in the order of TInputField; which mode reads which is the calculation's own table's
// answer (IsFieldRead).
const std::vector<TInputField> &AllFields()
{
    static const std::vector<TInputField> fields = [] {
        std::vector<TInputField> all;
        for (int i = 0; i < kInputFieldCount; ++i)
            all.push_back(static_cast<TInputField>(i));
        return all;
    }();
    return fields;
}

bool IsSectionSize(TInputField field)
{
    return field == ifRafterWidth || field == ifRafterHeight;
}

std::string Trace(TInputField field, bool given, char separator)
{
    return std::string(InputFieldRow(field).Key) + (given ? ", given loads" : "") + ", separator "
            + separator;
}

// '#' stands for the decimal separator of the run, '~' for the other one.
std::string WithSeparators(std::string text, char separator)
{
    const char other = separator == ',' ? '.' : ',';
    for (char &c : text) {
        if (c == '#')
            c = separator;
        else if (c == '~')
            c = other;
    }
    return text;
}

TRafterInput Defaults(bool given, char separator)
{
    TRafterInput input = DefaultInput(separator);
    input.UseGivenLoads = given;
    return input;
}

void ExpectSameReport(const TCalculationOutcome &outcome, const TCalculationOutcome &expected)
{
    ASSERT_TRUE(outcome.Completed) << outcome.FieldMessage;
    ASSERT_EQ(outcome.ReportLines.size(), expected.ReportLines.size());
    for (std::size_t i = 0; i < expected.ReportLines.size(); ++i) {
        EXPECT_EQ(outcome.ReportLines[i].Text, expected.ReportLines[i].Text) << "line " << i + 1;
        EXPECT_EQ(outcome.ReportLines[i].Colour, expected.ReportLines[i].Colour)
                << "line " << i + 1;
    }
}

void ExpectFloatError(const TRafterInput &input, char separator, const std::string &text)
{
    ExpectCalcError([&] { RunCalculation(input, separator); }, TErrorKind::ConvertError,
                    "'" + text + "' is not a valid floating point value");
}

// Puts `text` into each field in turn, in both modes and with both separators: a field the mode
// reads must answer with the floating point conversion error quoting the text; a field it does
// not read must change nothing.
void ExpectNotANumberEverywhere(const std::string &pattern)
{
    for (const bool given : { false, true }) {
        for (const char separator : { ',', '.' }) {
            const TRafterInput defaults = Defaults(given, separator);
            const TCalculationOutcome unchanged = RunCalculation(defaults, separator);
            const std::string text = WithSeparators(pattern, separator);
            for (const TInputField field : AllFields()) {
                SCOPED_TRACE(Trace(field, given, separator));
                TRafterInput input = defaults;
                FieldText(input, field) = text;
                if (IsFieldRead(field, given))
                    ExpectFloatError(input, separator, text);
                else
                    ExpectSameReport(RunCalculation(input, separator), unchanged);
            }
        }
    }
}

struct TTextRow {
    const char *Name;
    std::string Text;
};

// Printable ASCII over and over, starting with a letter.
std::string AsciiJunk(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('q' + i % 95 > '~' ? 'q' + i % 95 - 95 : 'q' + i % 95);
    return text;
}

const TTextRow kNotNumbers[] = {
    { "LoneSeparator", "#" },
    { "LoneOtherSeparator", "~" },
    { "SignAndSeparator", "-#" },
    { "OtherSeparator", "1~6" },
    { "TwoSeparators", "1#2#3" },
    { "ExponentWithoutDigits", "1e" },
    { "ExponentSignWithoutDigits", "1e+" },
    { "ExponentWithoutMantissa", "e5" },
    { "FractionalExponent", "1e5#5" },
    { "TwoSigns", "+-3" },
    { "TrailingSign", "3-" },
    { "NotANumberWord", "nan" },
    { "InfinityWord", "inf" },
    { "HexadecimalFloat", "0x1p3" },
    { "GroupedDigits", "1 000" },
    { "UnderscoreGrouping", "1_000" },
    { "Letters", "12a" },
    { "TensOfThousandsOfBlanks", std::string(40000, ' ') },
    { "TensOfThousandsOfDigitsWithTwoSeparators",
      std::string(30000, '1') + "#" + std::string(30000, '2') + "#5" },
    { "TensOfThousandsOfDigitsThenALetter", std::string(60000, '7') + "x" },
    { "TensOfThousandsOfJunkCharacters", AsciiJunk(50000) },
    { "TensOfThousandsOfSeparators", std::string(50000, '#') },
    { "TensOfThousandsOfMinusSigns", std::string(50000, '-') + "1" },
    { "DigitsBeyondTheExtendedRange", "1" + std::string(60000, '0') },
    { "ExponentBeyondTheExtendedRange", "1e99999999999999999999" },
    { "NulAfterTheDigits", std::string("3\0", 2) },
    { "NulBeforeTheDigits",
      std::string("\0"
                  "3",
                  2) },
    { "NulAlone", std::string(1, '\0') },
    { "NulBetweenDigits",
      std::string("1\0"
                  "2",
                  3) },
    { "ThousandsOfNuls", std::string(20000, '\0') },
};

void PrintTo(const TTextRow &row, std::ostream *out)
{
    *out << row.Name;
}

class NotANumber : public testing::TestWithParam<TTextRow>
{
};

TEST_P(NotANumber, IsNamedExactlyInEveryFieldTheModeReads)
{
    ExpectNotANumberEverywhere(GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Texts, NotANumber, testing::ValuesIn(kNotNumbers),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(NotANumber, ControlCharactersAnywhereAreNamed)
{
    for (int code = 1; code < 0x80; ++code) {
        if (code >= 0x20 && code < 0x7F)
            continue;
        const char c = static_cast<char>(code);
        SCOPED_TRACE("control character " + std::to_string(code));
        for (const std::string &text :
             { std::string(1, c), c + std::string("3"), "3" + std::string(1, c),
               "1" + std::string(1, c) + "2", "1#" + std::string(1, c) })
            ExpectNotANumberEverywhere(text);
    }
}

// Digits, separators, signs, blanks and exponent letters of other scripts look like numbers
// and are not; stray bytes that are no UTF-8 at all are quoted unchanged too.
TEST(NotANumber, OtherScriptsAndStrayBytesAreNamed)
{
    const char *const texts[] = {
        "три",          // Cyrillic
        "τρία",         // Greek
        "ثلاثة",        // Arabic
        "٣",            // Arabic-Indic digit
        "۳",            // Extended Arabic-Indic digit
        "3٫5",          // Arabic decimal separator
        "३",            // Devanagari digit
        "৩",            // Bengali digit
        "๓",            // Thai digit
        "שלוש",         // Hebrew
        "三",           // CJK
        "３",           // full-width digit
        "3，5",         // full-width comma
        "3．5",         // full-width full stop
        "𝟑",            // mathematical bold digit, four bytes
        "Ⅲ",            // Roman numeral
        "³",            // superscript
        "½",            // vulgar fraction
        "3️⃣",      // keycap emoji
        "🏠",            // emoji
        "3́",            // combining acute accent
        "1е5",          // Cyrillic е as the exponent letter
        "1Е5",          // Cyrillic Е as the exponent letter
        "−3",           // minus sign
        "3·5",          // middle dot
        "3\u00A0000",   // no-break space
        "3\u202F000",   // narrow no-break space
        "\u20093",      // thin space
        "\u30003",      // ideographic space
        "\uFEFF3",      // byte order mark
        "\u200F3",      // right-to-left mark
        "3\u200B",      // zero-width space
        "\xFF",         // never in UTF-8
        "3\x80",        // a lone continuation byte
        "\xC0\xB3",     // an overlong "3"
        "\xED\xA0\x80", // a surrogate
        "3\xC3",        // a sequence cut short
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        ExpectNotANumberEverywhere(text);
    }
}

// Texts that are numbers, at the edges of the ranges. One letter per field, in the order of
// TInputField (A, B, slope, rafter width, height, spacing, batten width, height, spacing,
// roofing, snow, snow factor, given design and normative load):
//   S  the report of the default texts, unchanged (the field is not read in the mode)
//   R  another complete report
//   O  "Floating point overflow"       V  "Invalid floating point operation"
//   Z  "Floating point division by zero"
//   I  the integer conversion error quoting the text (a width or height that is no whole number)
struct TEdgeRow {
    const char *Name;
    std::string Text;
    const char *Computed;
    const char *Given;
};

const TEdgeRow kEdgeNumbers[] = {
    // Too large for a single where stored as typed. Millimetres become metres (1e36) and fit,
    // and the loads they make still fit; the section is then no whole number.
    { "TooLargeForASingle", "1e39", "OOOIIRRRROOOSS", "OOOIISSSSSSSOO" },
    { "TooLargeNegative", "-1e39", "OOOIIRRRROOOSS", "OOOIISSSSSSSOO" },
    // Zero: zero spans divide zero by zero, a zero section has no inertia, no batten spacing a
    // division by zero; a zero normative load leaves the cubic without its x³ term, and a zero
    // design load leaves the reserve over a zero stress.
    { "Zero", "0", "VVRZZRRRZRRRSS", "VVRZZSSSSSSSZV" },
    { "MinusZero", "-0", "VVRZZRRRZRRRSS", "VVRZZSSSSSSSZV" },
    // Far below the single range: zero after all, but no whole number.
    { "FarBelowASingle", "1e-50", "VVRIIRRRZRRRSS", "VVRIISSSSSSSZV" },
    { "MinusZeroWithAFraction", "-0#0", "VVRIIRRRZRRRSS", "VVRIISSSSSSSZV" },
    { "ThousandsOfZeroDecimalsThenADigit", "0#" + std::string(50000, '0') + "1", "VVRIIRRRZRRRSS",
      "VVRIISSSSSSSZV" },
    // Leading zeros and blanks change no value, not even a whole number's.
    { "ThousandsOfLeadingZeros", std::string(50000, '0') + "3", "RRRRRRRRRRRRSS",
      "RRRRRSSSSSSSRR" },
};

void PrintTo(const TEdgeRow &row, std::ostream *out)
{
    *out << row.Name;
}

class EdgeNumber : public testing::TestWithParam<TEdgeRow>
{
};

TEST_P(EdgeNumber, GivesItsOwnClearOutcomeInEveryField)
{
    const TEdgeRow &row = GetParam();
    for (const bool given : { false, true }) {
        const std::string codes = given ? row.Given : row.Computed;
        ASSERT_EQ(codes.size(), AllFields().size());
        for (const char separator : { ',', '.' }) {
            const TRafterInput defaults = Defaults(given, separator);
            const TCalculationOutcome unchanged = RunCalculation(defaults, separator);
            const std::string text = WithSeparators(row.Text, separator);
            for (const TInputField field : AllFields()) {
                SCOPED_TRACE(Trace(field, given, separator));
                TRafterInput input = defaults;
                FieldText(input, field) = text;
                const auto run = [&] { return RunCalculation(input, separator); };
                switch (codes[static_cast<std::size_t>(field)]) {
                case 'S':
                    ExpectSameReport(run(), unchanged);
                    break;
                case 'R': {
                    const TCalculationOutcome outcome = run();
                    ASSERT_TRUE(outcome.Completed);
                    EXPECT_EQ(outcome.ReportLines.size(), 10u);
                    break;
                }
                case 'O':
                    ExpectCalcError(run, TErrorKind::Overflow, "Floating point overflow");
                    break;
                case 'V':
                    ExpectCalcError(run, TErrorKind::InvalidOp, "Invalid floating point operation");
                    break;
                case 'Z':
                    ExpectCalcError(run, TErrorKind::ZeroDivide, "Floating point division by zero");
                    break;
                case 'I':
                    ExpectCalcError(run, TErrorKind::ConvertError,
                                    "'" + text + "' is not a valid integer value");
                    break;
                default:
                    FAIL() << "unknown outcome letter " << codes[static_cast<std::size_t>(field)];
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EdgeNumber, testing::ValuesIn(kEdgeNumbers),
                         [](const auto &info) { return std::string(info.param.Name); });

// The default texts drowned in what a number may carry: leading zeros and blanks, trailing
// blanks, a long run of zero decimals, a long zero exponent, decimals beyond a single's
// precision. Every field keeps its value, so the report stays the default one; only the width
// and height, read once more as whole numbers, refuse what a whole number may not hold.
struct TPaddingRow {
    const char *Name;
    std::string Before, After;
    bool WholeNumber; // still a whole number when the default text is one
};

const TPaddingRow kPaddings[] = {
    { "LeadingZeros", std::string(50000, '0'), "", true },
    { "LeadingBlanks", std::string(50000, ' '), "", true },
    { "TrailingBlanks", "", std::string(50000, ' '), false },
    { "ZeroDecimals", "", "#" + std::string(50000, '0'), false },
    { "ZeroExponent", "", "e-" + std::string(50000, '0'), false },
    { "DecimalsBeyondSinglePrecision", "", "#" + std::string(50000, '0') + "1", false },
};

void PrintTo(const TPaddingRow &row, std::ostream *out)
{
    *out << row.Name;
}

class PaddedDefault : public testing::TestWithParam<TPaddingRow>
{
};

TEST_P(PaddedDefault, KeepsTheValueOfTheText)
{
    const TPaddingRow &row = GetParam();
    for (const bool given : { false, true }) {
        for (const char separator : { ',', '.' }) {
            const TRafterInput defaults = Defaults(given, separator);
            const TCalculationOutcome unchanged = RunCalculation(defaults, separator);
            for (const TInputField field : AllFields()) {
                SCOPED_TRACE(Trace(field, given, separator));
                TRafterInput input = defaults;
                std::string &text = FieldText(input, field);
                // More decimals for a text that has some already, such as the snow factor's "1,6".
                std::string after = WithSeparators(row.After, separator);
                if (!after.empty() && after[0] == separator
                    && text.find(separator) != std::string::npos)
                    after.erase(0, 1);
                text = WithSeparators(row.Before, separator) + text + after;
                if (IsFieldRead(field, given) && IsSectionSize(field) && !row.WholeNumber) {
                    ExpectCalcError([&] { RunCalculation(input, separator); },
                                    TErrorKind::ConvertError,
                                    "'" + text + "' is not a valid integer value");
                } else {
                    ExpectSameReport(RunCalculation(input, separator), unchanged);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paddings, PaddedDefault, testing::ValuesIn(kPaddings),
                         [](const auto &info) { return std::string(info.param.Name); });

// A grade text other than "1", "2" or "3" finds no resistance: the run still completes, with
// fmd 0 and the strength not sufficient.
TEST(HostileGrade, AnyOtherTextCompletesWithoutResistance)
{
    const std::string grades[] = { "",
                                   " 2",
                                   "2 ",
                                   "02",
                                   "2#0",
                                   "２",
                                   "II",
                                   "второй",
                                   std::string("2\0", 2),
                                   std::string(50000, '2'),
                                   AsciiJunk(50000) };
    for (const bool given : { false, true }) {
        for (const char separator : { ',', '.' }) {
            for (const std::string &grade : grades) {
                SCOPED_TRACE(grade.substr(0, 20) + (given ? ", given loads" : "") + ", separator "
                             + separator);
                TRafterInput input = Defaults(given, separator);
                input.GradeText = WithSeparators(grade, separator);
                const TCalculationOutcome outcome = RunCalculation(input, separator);
                ASSERT_TRUE(outcome.Completed);
                ASSERT_EQ(outcome.ReportLines.size(), 10u);
                EXPECT_EQ(outcome.ReportLines[0].Text, "Прочность не обеспечена.");
                EXPECT_EQ(outcome.ReportLines[9].Text,
                          std::string("Расчетное сопротивление на изгиб fmd = 0") + separator
                                  + "0 МПа.");
            }
        }
    }
}

// A required text that holds anything at all, even a single NUL, is present: the presence
// check looks at nothing but emptiness, and the conversion names the text.
TEST(HostileRequiredText, AnythingNonEmptyIsPresent)
{
    for (const std::string &text :
         { std::string(1, '\0'), std::string(" "), std::string("\n"), std::string(40000, ' ') }) {
        TRafterInput input = DefaultInput();
        input.TextA = text;
        input.TextB = "";
        const TCalculationOutcome outcome = RunCalculation(input, ',');
        EXPECT_FALSE(outcome.Completed);
        EXPECT_EQ(outcome.FieldMessage, "Укажите длину пролета B.");
        EXPECT_EQ(outcome.FocusField, ifB);

        input.TextB = "2";
        ExpectFloatError(input, ',', text);
    }
}

} // namespace
