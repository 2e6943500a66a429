/*
 * Checks how StrToFloat and StrToInt read typed text, and which characters
 * IsUsableDecimalSeparator admits: accepted spellings must give exact values, rejected ones a
 * ConvertError quoting the text unchanged. Float rows are mostly written once with '#', and
 * testing::Combine runs each under both comma and point, WithSeparator putting in the real
 * character just before the call. Integer texts have no separator, so each runs once.
 */
#include "calc/Conversions.h"

#include "TestSupport.h"

#include <clocale>
#include <string>

namespace {

struct TFloatCase {
    const char *Name;
    std::string Text; // '#' stands for the decimal separator of the row
    Extended Value;
};

// Works on its own copy, so the shared row stays reusable for the other separator. Each '#' is
// replaced: "1#2#3" becomes "1,2,3" under a comma.
std::string WithSeparator(std::string text, char separator)
{
    for (char &c : text) {
        if (c == '#')
            c = separator;
    }
    return text;
}

class StrToFloatReads : public testing::TestWithParam<std::tuple<TFloatCase, char>>
{
};

TEST_P(StrToFloatReads, TheNearestExtendedValue)
{
    const auto &[row, separator] = GetParam();
    // Compared without tolerance, hence the L suffix on fractions in the table: 1.6 as a double is
    // already rounded and could differ from the nearest Extended.
    EXPECT_EQ(StrToFloat(WithSeparator(row.Text, separator), separator), row.Value);
}

const TFloatCase kGoodTexts[] = {
    { "Whole", "1200", 1200 },
    { "Fraction", "1#6", 1.6L },
    { "BlanksAround", "  3#5  ", 3.5L },
    { "PlusSign", "+2", 2 },
    { "MinusSign", "-0#25", -0.25L },
    { "TrailingSeparator", "50#", 50 },
    { "LeadingSeparator", "#5", 0.5L },
    { "Exponent", "1#5e3", 1500 },
    { "CapitalExponentWithSign", "25E-2", 0.25L },
    { "ExponentAfterSeparator", "5#E+1", 50 },
    { "TooSmallIsZero", "1e-5000", 0 },
    { "LeadingZeros", "000012", 12 },
};

INSTANTIATE_TEST_SUITE_P(GoodTexts, StrToFloatReads,
                         testing::Combine(testing::ValuesIn(kGoodTexts), testing::Values(',', '.')),
                         [](const auto &info) {
                             // Test names must be unique within the suite, so the separator is
                             // spelled out: "FractionComma" and "FractionPoint".
                             return std::string(std::get<0>(info.param).Name)
                                     + (std::get<1>(info.param) == ',' ? "Comma" : "Point");
                         });

class StrToFloatRejects : public testing::TestWithParam<std::tuple<const char *, char>>
{
};

TEST_P(StrToFloatRejects, WithTheTextAsTyped)
{
    const auto &[pattern, separator] = GetParam();
    // Substituted before the expected message is built, since the error quotes "1.2.3", not the
    // pattern "1#2#3".
    const std::string text = WithSeparator(pattern, separator);
    ExpectCalcError([&] { StrToFloat(text, separator); }, TErrorKind::ConvertError,
                    "'" + text + "' is not a valid floating point value");
}

// "1,,5" and "1..5" are literal, so each is tried both as a doubled separator and as foreign
// characters. "1e5000" is refused as too large, while "1e-5000" above reads as zero. The last text
// starts with a Unicode minus, not the ASCII hyphen.
INSTANTIATE_TEST_SUITE_P(
        BadTexts, StrToFloatRejects,
        testing::Combine(testing::Values("", " ", "#", "-", "+#", "1#2#3", "1,,5", "1..5", "12a",
                                         "a12", "nan", "inf", "-infinity", "0x10", "1 000", "1e",
                                         "1e+", "e5", "--1", "1-", "\t1", "1\n", "1e5000", "−1"),
                         testing::Values(',', '.')));

TEST(StrToFloat, RejectsTheOtherSeparator)
{
    ExpectCalcError([] { StrToFloat("1.5", ','); }, TErrorKind::ConvertError,
                    "'1.5' is not a valid floating point value");
    ExpectCalcError([] { StrToFloat("1,5", '.'); }, TErrorKind::ConvertError,
                    "'1,5' is not a valid floating point value");
}

TEST(StrToFloat, IgnoresTheProcessLocale)
{
    // A process locale with a comma must not change what a point-separated text means.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A null return leaves the locale unchanged, so skipping here needs no restore.
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const Extended value = StrToFloat("1.25", '.');
    // Restored from a string copy because later setlocale calls may overwrite the buffer the query
    // returned.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(value, 1.25L);
}

TEST(StrToFloat, ReadsVeryLongTexts)
{
    EXPECT_EQ(StrToFloat(std::string(50000, '0') + "7", ','), 7);
    // The value is 1e-50001, below the Extended range, so it reads as zero.
    EXPECT_EQ(StrToFloat("0," + std::string(50000, '0') + "1", ','), 0);
}

TEST(IsUsableDecimalSeparator, TakesPunctuationButNothingTheReadingWouldConfuse)
{
    // The cast prints a failing character as its code, such as 44 for the comma.
    for (const char32_t c : { U',', U'.', U'/', U'\'', U'_' })
        EXPECT_TRUE(IsUsableDecimalSeparator(c)) << std::uint32_t(c);
    // Digits, signs, blanks and exponent letters have a meaning of their own in a number; a
    // control character or one beyond ASCII (the Arabic decimal separator, U+066B) is more than
    // the byte the reading compares.
    for (const char32_t c : { U'0', U'9', U'+', U'-', U'e', U'E', U' ', U'\t', U'\0',
                              char32_t(0x7F), char32_t(0x066B), char32_t(0xA0) })
        EXPECT_FALSE(IsUsableDecimalSeparator(c)) << std::uint32_t(c);
}

TEST(StrToInt, ReadsWholeNumbersWithLeadingBlanksAndASign)
{
    EXPECT_EQ(StrToInt("50"), 50);
    EXPECT_EQ(StrToInt("   150"), 150);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("-0"), 0);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
    // The limit applies to the value, not the number of digits.
    EXPECT_EQ(StrToInt("0000000000000000000000042"), 42);
}

class StrToIntRejects : public testing::TestWithParam<const char *>
{
};

TEST_P(StrToIntRejects, WithTheTextAsTyped)
{
    const std::string text = GetParam();
    ExpectCalcError([&] { StrToInt(text); }, TErrorKind::ConvertError,
                    "'" + text + "' is not a valid integer value");
}

// "50 " fails here although StrToFloat accepts trailing blanks. 2147483648 and -2147483649 lie one
// step outside the 32-bit range.
INSTANTIATE_TEST_SUITE_P(BadTexts, StrToIntRejects,
                         testing::Values("", " ", "-", "+", "50,", "50.", "50,5", "1e2", "50 ",
                                         "2147483648", "-2147483649", "99999999999999999999999",
                                         "$10", "0x10", "- 5", "\t5", "5a"));

} // namespace
