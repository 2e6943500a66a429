/*
 * Checks the arithmetic layer that turns floating point faults into ECalcError with a kind and a
 * fixed message. StoreSingle narrows Extended to single, while Divide and the checked functions
 * reject arguments that have no finite result. The later tests follow such an error outwards:
 * AtStep marks it with the step it left, and the error keeps the first mark it was given.
 * WithFinalPoint covers how a message is ended for display.
 */
#include "calc/Numbers.h"

#include "TestSupport.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

TEST(StoreSingle, RoundsOnceToTheNearestSingle)
{
    EXPECT_EQ(StoreSingle(static_cast<Extended>(0.05)), 0.05f);
    // 1 + 2^-24 + 2^-60 is just above the midpoint between 1 and the next single: a detour
    // through double would land on the midpoint and round to 1.
    const Extended aboveMidpoint = 1 + std::ldexp(Extended(1), -24) + std::ldexp(Extended(1), -60);
    // The midpoint is a tie, and ties go to the even neighbour, which is 1. The 2^-60 term needs
    // an Extended with more precision than double.
    EXPECT_EQ(StoreSingle(aboveMidpoint), std::nextafter(1.0f, 2.0f));
}

TEST(StoreSingle, OverflowsOnlyWhenTheRoundedValueLeavesTheSingleRange)
{
    EXPECT_EQ(StoreSingle(FLT_MAX), FLT_MAX);
    EXPECT_EQ(StoreSingle(-Extended(FLT_MAX)), -FLT_MAX);
    // Below half an ulp over FLT_MAX still rounds to FLT_MAX.
    const Extended halfUlp = std::ldexp(Extended(1), 127 - 24);
    // The ulp at FLT_MAX is 2^104, so halfUlp is 2^103 and this adds only a quarter ulp.
    EXPECT_EQ(StoreSingle(Extended(FLT_MAX) + halfUlp / 2), FLT_MAX);
    // An exact tie between FLT_MAX and 2^128. FLT_MAX has an odd last bit, so the tie rounds up to
    // 2^128, out of range.
    ExpectCalcError([&] { StoreSingle(Extended(FLT_MAX) + halfUlp); }, TErrorKind::Overflow,
                    "Floating point overflow");
    ExpectCalcError([] { StoreSingle(-1e39L); }, TErrorKind::Overflow, "Floating point overflow");
    // An infinite input counts as an overflow, not as an invalid operation like NaN.
    ExpectCalcError([] { StoreSingle(std::numeric_limits<Extended>::infinity()); },
                    TErrorKind::Overflow, "Floating point overflow");
}

TEST(StoreSingle, UnderflowIsNotAnError)
{
    // The value is below half of the smallest subnormal, about 1.4e-45, so it rounds to zero.
    EXPECT_EQ(StoreSingle(1e-50L), 0.0f);
    // Subnormals must survive; flushing them to zero would fail here.
    EXPECT_EQ(StoreSingle(Extended(FLT_TRUE_MIN)), FLT_TRUE_MIN);
}

TEST(StoreSingle, NanIsAnInvalidOperation)
{
    ExpectCalcError([] { StoreSingle(std::numeric_limits<Extended>::quiet_NaN()); },
                    TErrorKind::InvalidOp, "Invalid floating point operation");
}

TEST(Divide, TellsADivisionByZeroFromZeroOverZero)
{
    EXPECT_EQ(Divide(1, 4), 0.25L);
    ExpectCalcError([] { Divide(1, 0); }, TErrorKind::ZeroDivide,
                    "Floating point division by zero");
    // A negative zero divisor is still zero, so the sign must not change the kind.
    ExpectCalcError([] { Divide(-3, -0.0L); }, TErrorKind::ZeroDivide,
                    "Floating point division by zero");
    // The numerator has to be looked at as well: a zero over zero has no limit and is InvalidOp,
    // not ZeroDivide.
    ExpectCalcError([] { Divide(0, 0); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    ExpectCalcError([] { Divide(-0.0L, 0); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
}

TEST(CheckedFunctions, FailOutsideTheirDomain)
{
    EXPECT_EQ(Sqrt(0), 0);
    EXPECT_EQ(Sqrt(6.25L), 2.5L);
    EXPECT_EQ(Ln(1), 0);
    EXPECT_EQ(ArcCos(1), 0);
    EXPECT_EQ(Power(2, 10), 1024);
    // There is no tolerance at the edge of a domain: even a tiny negative is refused, and ArcCos
    // below refuses the next value above 1 rather than clamping it.
    ExpectCalcError([] { Sqrt(-1e-30L); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    // Zero is the pole of the logarithm and is reported as a division by zero; negative arguments
    // are InvalidOp.
    ExpectCalcError([] { Ln(0); }, TErrorKind::ZeroDivide, "Floating point division by zero");
    ExpectCalcError([] { Ln(-1); }, TErrorKind::InvalidOp, "Invalid floating point operation");
    ExpectCalcError([] { ArcCos(std::nextafter(1.0L, 2.0L)); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    // The result is about 10^434297, far above the 10^4932 or so that even an 80-bit long double
    // reaches.
    ExpectCalcError([] { Power(2.7183L, 1e6L); }, TErrorKind::Overflow, "Floating point overflow");
}

TEST(RaiseArithmetic, ThrowsEachArithmeticKindWithItsOwnMessage)
{
    ExpectCalcError([] { RaiseArithmetic(TErrorKind::InvalidOp); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    ExpectCalcError([] { RaiseArithmetic(TErrorKind::ZeroDivide); }, TErrorKind::ZeroDivide,
                    "Floating point division by zero");
    ExpectCalcError([] { RaiseArithmetic(TErrorKind::Overflow); }, TErrorKind::Overflow,
                    "Floating point overflow");
}

// A conversion error quotes a text, which RaiseArithmetic does not have: asking it for one is a
// programming error, never an error message for the user.
TEST(RaiseArithmetic, RefusesTheConversionKindAsAProgrammingError)
{
    EXPECT_THROW(RaiseArithmetic(TErrorKind::ConvertError), std::logic_error);
}

// The last character decides by its code: '/' is 0x2F, one above the point, and gets one, while
// '-' at 0x2D does not. A closing parenthesis is below the point too. In UTF-8 a Cyrillic letter
// ends in a byte above 0x7F, which is negative where char is signed, so the comparison must not
// treat it as signed. An empty text has no last character and stays empty.
TEST(WithFinalPoint, AddsAPointOnlyAfterACharacterAboveThePoint)
{
    const struct {
        const char *Message;
        const char *Shown;
    } rows[] = {
        { "Floating point overflow", "Floating point overflow." },
        { "'12a' is not a valid floating point value",
          "'12a' is not a valid floating point value." },
        { "Ошибка ж", "Ошибка ж." }, // a Cyrillic letter is above the point as well
        { "итог 7", "итог 7." },
        { "a/", "a/." },
        { "Готово.", "Готово." },
        { "a,", "a," },
        { "a-", "a-" },
        { "a!", "a!" },
        { "a)", "a)" },
        { "a ", "a " },
        { "", "" },
    };
    for (const auto &row : rows)
        EXPECT_EQ(WithFinalPoint(row.Message), row.Shown) << row.Message;
}

TEST(AtStep, PassesTheValueThroughAndMarksOnlyTheInnermostStep)
{
    EXPECT_EQ(AtStep(TCalcStep::Stress, [] { return StoreSingle(1.5L); }), 1.5f);
    try {
        // The error passes the inner AtStep first, which marks Stress; the outer one then finds a
        // step already set and Reserve is dropped.
        AtStep(TCalcStep::Reserve,
               [] { return AtStep(TCalcStep::Stress, [] { return StoreSingle(Divide(1, 0)); }); });
        // Without this the test would pass silently if nothing were thrown, since the catch block
        // would not run.
        ADD_FAILURE() << "expected a division by zero";
    } catch (const ECalcError &error) {
        EXPECT_EQ(error.Kind(), TErrorKind::ZeroDivide);
        EXPECT_EQ(error.Message(), kZeroDivideMessage);
        EXPECT_EQ(error.Cause().Step, TCalcStep::Stress);
        EXPECT_TRUE(error.Cause().Fields.empty());
    }
}

TEST(ECalcError, KeepsTheFirstCauseMarkedOnIt)
{
    ECalcError error(TErrorKind::Overflow, kOverflowMessage);
    EXPECT_EQ(error.Cause().Step, TCalcStep::Unknown);
    error.MarkStep(TCalcStep::SpanDeflection);
    error.MarkSpan(TBeamSpan::B);
    error.MarkFields({ ifA, ifB });
    // The second round stands for callers further out marking the same error on its way up; it
    // must change nothing.
    error.MarkStep(TCalcStep::Diagrams);
    error.MarkSpan(TBeamSpan::A);
    error.MarkFields({ ifSlope });
    EXPECT_EQ(error.Cause().Step, TCalcStep::SpanDeflection);
    EXPECT_EQ(error.Cause().Span, TBeamSpan::B);
    EXPECT_EQ(error.Cause().Fields, (std::vector<TInputField>{ ifA, ifB }));
    // Marks add a cause beside the message and leave its text alone.
    EXPECT_EQ(error.Message(), kOverflowMessage);
}
