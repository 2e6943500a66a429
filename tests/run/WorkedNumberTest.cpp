/*
 * Checks how numbers and expressions of the worked calculation are written and read back: rounding
 * half away from zero, narrow gaps between thousands, and a true minus sign. The expression test
 * builds one tree of terms and has it written as symbols, written as numbers and evaluated, so
 * that the three views cannot drift apart.
 */
#include "run/WorkedNumber.h"
#include "run/WorkedExpression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WorkedNumber, WritesPlainDigitsWithGapsAndTheMinusSign)
{
    struct TCase {
        long double Value;
        int Decimals;
        char Separator;
        const char *Text;
    };
    const TCase cases[] = {
        { 1406.25L, 1, ',', "1406,3" },      // half away from zero
        { -1406.25L, 1, ',', "−1406,3" },    // and the minus sign «−»
        { 0.125L, 2, '.', "0.13" },          // an exact tie, not to even
        { 12345.5L, 0, ',', "12\u202F346" }, // five integer digits take gaps
        { 2477986816.0L, 0, ',', "2\u202F477\u202F986\u202F816" },
        { -190254612480.0L, 2, '.', "−190\u202F254\u202F612\u202F480.00" },
        { 1e20L, 0, ',', "100\u202F000\u202F000\u202F000\u202F000\u202F000\u202F000" },
        { -0.004L, 2, ',', "0,00" }, // nothing significant: no sign
        { 457.049988L, 2, ',', "457,05" },
    };
    for (const TCase &c : cases)
        EXPECT_EQ(WorkedNumber(c.Value, c.Decimals, c.Separator), c.Text) << c.Text;
}

TEST(WorkedValue, ReadsBackWhatWorkedNumberWrites)
{
    EXPECT_EQ(WorkedValue("−1\u202F234,5", ','), -1234.5L);
    // Both integers are exact in long double and their quotient is rounded once, so equality
    // demands the same accuracy of WorkedValue.
    EXPECT_EQ(WorkedValue("0.866025", '.'), 866025.0L / 1000000);
}

TEST(ShortestDecimals, IsWhatTheSingleNeedsToReadBack)
{
    // The single nearest to 0.1 is not 0.1 itself, but one decimal is enough to read that same
    // single back; 1406.25 needs both of its decimals.
    EXPECT_EQ(ShortestDecimals(0.1f), 1);
    EXPECT_EQ(ShortestDecimals(1406.25f), 2);
    EXPECT_EQ(ShortestDecimals(150.0f), 0);
    EXPECT_EQ(ShortestDecimals(10.3999996f), 1); // 10.4f itself: no noise
    EXPECT_EQ(ShortestDecimals(0.1), 1);
}

// Brackets where the reading needs them and nowhere else; a negative number in brackets.
TEST(WorkedExpression, WritesSymbolsAndNumbersFromOneExpression)
{
    // Terms are written and evaluated together with this store, so the same one goes to each call
    // below.
    TWorkedValues values(',');
    const TTerm a = Value(values.Stored("a", 3.4641f, 4, 6));
    const TTerm b = Value(values.Stored("b", 2.3094f, 4, 6));
    const TTerm c = Value(values.Stored("C", -143.64f, 2, 4));
    const TTerm eight = Value(values.Written("8"));
    const TTerm term = (Power(a, 3) + Power(b, 3)) / (eight * (a - (b - c)));
    EXPECT_EQ(SymbolsOf(term, values), "(a³ + b³) / (8 · (a − (b − C)))");
    EXPECT_EQ(NumbersOf(term, values),
              "(3,4641³ + 2,3094³) / (8 · (3,4641 − (2,3094 − (−143,64))))");
    EXPECT_EQ(NumbersOf(Magnitude(c) * -a, values), "|−143,64| · −3,4641");
    const TEvaluation worked = Evaluate(Power(a, 2) - eight, values);
    // The single nearest to 3.4641 is about 1.2e-7 off, so a tolerance of 1e-12 passes only if the
    // evaluation uses the four shown decimals instead of the stored single.
    EXPECT_NEAR(static_cast<double>(worked.Value), 3.4641 * 3.4641 - 8, 1e-12);
    EXPECT_GT(worked.Error, 0);
    EXPECT_LT(worked.Error, 1e-15);
}

} // namespace
