/*
 * Pins the text FloatToStrF and FloatToStr give for Extended values. One table drives the
 * fixed-decimals tests: each row holds the comma form, and WithPoint derives the point form from
 * it, so both separators are checked against the same digits. The rows cluster around places where
 * the result changes: halves, carries into a new digit, the move to the exponent form and values
 * that vanish to zero. Separate tests cover zero decimals and the shortest form of FloatToStr.
 */
#include "calc/NumberFormat.h"

#include "TestSupport.h"

#include <string>

namespace {

struct TFixedRow {
    const char *Name;
    Extended Value;
    // Decimals of the plain form only; the exponent form ignores it, as "-1,40625E7" with 2 shows.
    int Digits;
    const char *Text; // with a comma
};

std::string WithPoint(std::string text)
{
    for (char &c : text) {
        if (c == ',')
            c = '.';
    }
    return text;
}

class FloatToStrFWrites : public testing::TestWithParam<TFixedRow>
{
};

// The seven significant digits are taken before the decimals are filled: 123456.789 becomes
// 123456.8 and is then padded to "123456,80".
TEST_P(FloatToStrFWrites, SevenSignificantDigitsWithTheGivenDecimals)
{
    const TFixedRow &row = GetParam();
    EXPECT_EQ(FloatToStrF(row.Value, 7, row.Digits, ','), row.Text);
    EXPECT_EQ(FloatToStrF(row.Value, 7, row.Digits, '.'), WithPoint(row.Text));
}

// A literal's type decides its row: 1.45f widens to 1.45000004... and gives "1,5", while the
// double 1.45 is 1.44999999999999995... and gives "1,4". Dropping a suffix or cast changes the
// tested value.
INSTANTIATE_TEST_SUITE_P(
        Rows, FloatToStrFWrites,
        testing::Values(
                TFixedRow{ "HalfGoesAwayFromZero", 1406.25L, 1, "1406,3" },
                TFixedRow{ "HalfGoesAwayFromZeroAgain", 4218.75L, 1, "4218,8" },
                TFixedRow{ "JustBelowHalf", 1406.2499L, 1, "1406,2" },
                TFixedRow{ "NegativeHalf", -1406.25L, 1, "-1406,3" },
                TFixedRow{ "SevenIntegerDigitsKeepNoDecimal", 1234567.89L, 1, "1234568,0" },
                TFixedRow{ "SevenNinesCarryIntoTheExponentForm", 9999999.5L, 1, "1E7" },
                TFixedRow{ "SevenNinesBelowTheCarry", 9999999.4L, 1, "9999999,0" },
                TFixedRow{ "EightIntegerDigitsUseTheExponentForm", 14062500, 1, "1,40625E7" },
                TFixedRow{ "ExponentFormRoundsToSevenDigits", 12345675, 1, "1,234568E7" },
                TFixedRow{ "ExponentFormCarries", 99999995, 1, "1E8" },
                TFixedRow{ "NegativeExponentForm", -14062500, 2, "-1,40625E7" },
                TFixedRow{ "LargeExponent", 1e20L, 1, "1E20" },
                TFixedRow{ "ReservePercent", Extended(0.8f) * 100, 2, "80,00" },
                TFixedRow{ "ReserveOfTheSecondExample", Extended(0.219354838f) * 100, 2, "21,94" },
                TFixedRow{ "SingleJustAboveHalf", Extended(1.45f), 1, "1,5" },
                TFixedRow{ "DoubleJustBelowHalf", Extended(1.45), 1, "1,4" },
                // Rounded to 18 digits first, this one is exactly half: 0.0500000000000000000.
                TFixedRow{ "EighteenDigitsFirst", 0.05L - 1e-20L, 1, "0,1" },
                TFixedRow{ "BelowOneUnit", 0.04L, 1, "0,0" },
                TFixedRow{ "HalfAUnitBecomesOneUnit", 0.05L, 1, "0,1" },
                TFixedRow{ "CarryToTheNextInteger", 0.96L, 1, "1,0" },
                TFixedRow{ "NegativeToZeroHasNoSign", -0.04L, 1, "0,0" },
                TFixedRow{ "NegativeZero", -0.0L, 2, "0,00" }, TFixedRow{ "Zero", 0, 1, "0,0" },
                TFixedRow{ "FarBelowTheLastPlace", 1e-30L, 2, "0,00" },
                TFixedRow{ "SmallWithTwoDecimals", 0.015L, 2, "0,02" },
                TFixedRow{ "SmallNegativeWithTwoDecimals", -0.015L, 2, "-0,02" },
                TFixedRow{ "SeventhDigitOnlyWithTwoDecimals", 12345.678L, 2, "12345,68" },
                TFixedRow{ "PrecisionCapsTheDecimals", 123456.789L, 2, "123456,80" }),
        [](const auto &info) { return std::string(info.param.Name); });

TEST(FloatToStrF, ZeroDecimalsWriteNoSeparator)
{
    // The half goes away from zero here too; rounding to even would give "2".
    EXPECT_EQ(FloatToStrF(2.5L, 7, 0, ','), "3");
}

TEST(FloatToStr, WritesFifteenDigitsWithoutTrailingZeros)
{
    EXPECT_EQ(FloatToStr(1.6, ','), "1,6");
    EXPECT_EQ(FloatToStr(1.6, '.'), "1.6");
    // Widening keeps the error of the single: 1.6f is 1.600000023841858, which fifteen digits
    // show.
    EXPECT_EQ(FloatToStr(1.6f, ','), "1,60000002384186");
    EXPECT_EQ(FloatToStr(100, ','), "100");
    EXPECT_EQ(FloatToStr(-2.5, ','), "-2,5");
    EXPECT_EQ(FloatToStr(0, ','), "0");
    EXPECT_EQ(FloatToStr(0.0001, ','), "0,0001");
    // The exponent form starts between 0.0001 and 0.00001.
    EXPECT_EQ(FloatToStr(0.00001, ','), "1E-5");
    EXPECT_EQ(FloatToStr(123456789012345.0, ','), "123456789012345");
    // Sixteen integer digits exceed the fifteen available, so the value is rounded and written
    // with an exponent.
    EXPECT_EQ(FloatToStr(1234567890123456.0, ','), "1,23456789012346E15");
}

} // namespace
