#include "calc/BeamAnalysis.h"

#include "TestSupport.h"

#include <cstdio>
#include <string>

namespace {

// The worked numbers are quoted to seven significant digits.
std::string Seven(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%#.7g", value);
    return text;
}

TBeamResult BeamFor(const TRafterInput &input)
{
    const TRafterParameters parameters = ParseInput(input, ',');
    return AnalyseBeam(parameters, CollectLoads(parameters));
}

TRafterInput Spans(const char *a, const char *b)
{
    TRafterInput input = DefaultInput();
    input.TextA = a;
    input.TextB = b;
    return input;
}

void ExpectSpan(const TSpanCurve &curve, const char *length, const char *reaction,
                const char *slopeConstant, const char *squareCoef, const char *roots[3],
                const char *zeroSlopeX, const char *deflection)
{
    EXPECT_EQ(Seven(curve.Length), length);
    EXPECT_EQ(Seven(curve.SimpleReaction), reaction);
    EXPECT_EQ(Seven(curve.SlopeConstant), slopeConstant);
    EXPECT_EQ(Seven(curve.SquareCoef), squareCoef);
    EXPECT_EQ(Seven(curve.Roots.Root1), roots[0]);
    EXPECT_EQ(Seven(curve.Roots.Root2), roots[1]);
    EXPECT_EQ(Seven(curve.Roots.Root3), roots[2]);
    EXPECT_EQ(Seven(curve.ZeroSlopeX), zeroSlopeX);
    EXPECT_EQ(Seven(curve.DeflectionEI), deflection);
}

TEST(AnalyseBeam, DefaultInputGivesTheWorkedNumbers)
{
    const TBeamResult beam = BeamFor(DefaultInput());
    EXPECT_EQ(Seven(beam.NormativePerpLoad), "135.7047");
    EXPECT_EQ(Seven(beam.DesignPerpLoad), "207.1323");
    EXPECT_EQ(Seven(beam.DesignSupportMoment), "241.6543");
    EXPECT_EQ(Seven(beam.NormativeSupportMoment), "158.3221");

    // Span A: Root2 lies beyond the span, so the middle root is taken.
    const char *rootsA[3] = { "-1.096492", "3.729096", "1.553185" };
    ExpectSpan(beam.CurveA, "3.464102", "235.0473", "-143.6400", "94.67185", rootsA, "1.553185",
               "-137.7644");
    // Span B: Root2 qualifies and is taken before Root3; its deflection is a lift.
    const char *rootsB[3] = { "-0.4044479", "1.834142", "0.5188627" };
    ExpectSpan(beam.CurveB, "2.309401", "156.6982", "-8.705456", "44.07138", rootsB, "1.834142",
               "10.68548");

    EXPECT_EQ(Seven(beam.GoverningDeflectionEI), "-137.7644");
    EXPECT_EQ(Seven(beam.GoverningSpanMm), "3464.102");
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет А)");
}

TEST(AnalyseBeam, GivenLoadsScaleTheResultsButNotTheZeroSlopePoints)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    const TBeamResult beam = BeamFor(input);
    EXPECT_EQ(Seven(beam.DesignPerpLoad), "150.0000");
    EXPECT_EQ(Seven(beam.NormativePerpLoad), "97.50001");
    EXPECT_EQ(Seven(beam.DesignSupportMoment), "175.0000");
    EXPECT_EQ(Seven(beam.NormativeSupportMoment), "113.7500");
    EXPECT_EQ(Seven(beam.CurveA.ZeroSlopeX), "1.553185");
    EXPECT_EQ(Seven(beam.CurveB.ZeroSlopeX), "1.834142");
    EXPECT_EQ(Seven(beam.CurveA.DeflectionEI), "-98.97985");
    EXPECT_EQ(Seven(beam.CurveB.DeflectionEI), "7.677216");
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет А)");
}

TEST(AnalyseBeam, SwappedSpansLetSpanBGovern)
{
    const TBeamResult beam = BeamFor(Spans("2", "3"));
    EXPECT_EQ(Seven(beam.CurveB.DeflectionEI), "-137.7644");
    EXPECT_EQ(Seven(beam.CurveA.DeflectionEI), "10.68548");
    EXPECT_EQ(Seven(beam.GoverningDeflectionEI), "-137.7644");
    EXPECT_EQ(Seven(beam.GoverningSpanMm), "3464.102");
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет Б)");
}

TEST(AnalyseBeam, EqualSpansRejectTheSupportAsARootAndTieToSpanA)
{
    const TBeamResult beam = BeamFor(Spans("3", "3"));
    EXPECT_EQ(Seven(beam.DesignSupportMoment), "310.6984");
    EXPECT_EQ(Seven(beam.NormativeSupportMoment), "203.5570");
    for (const TSpanCurve *curve : { &beam.CurveA, &beam.CurveB }) {
        EXPECT_EQ(Seven(curve->Roots.Root2), "3.464102"); // the support itself, within 1 mm
        EXPECT_EQ(Seven(curve->ZeroSlopeX), "1.460241");
        EXPECT_EQ(Seven(curve->DeflectionEI), "-105.8390");
    }
    EXPECT_EQ(beam.CurveA.DeflectionEI, beam.CurveB.DeflectionEI);
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет А)");
}

TEST(AnalyseBeam, ShortSpanHasOneRealRoot)
{
    const TBeamResult beam = BeamFor(Spans("3", "1,2"));
    EXPECT_EQ(Seven(beam.CurveB.SquareCoef), "-8.814276");
    EXPECT_EQ(Seven(beam.CurveB.SlopeConstant), "20.68417");
    EXPECT_EQ(Seven(beam.CurveB.Roots.Root1), "0.8566215");
    EXPECT_EQ(beam.CurveB.Roots.Root2, 0.0f);
    EXPECT_EQ(beam.CurveB.Roots.Root3, 0.0f);
    EXPECT_EQ(Seven(beam.CurveB.ZeroSlopeX), "0.8566215");
    EXPECT_EQ(Seven(beam.CurveB.DeflectionEI), "12.82698");
    EXPECT_EQ(Seven(beam.CurveA.ZeroSlopeX), "1.559470");
    EXPECT_EQ(Seven(beam.CurveA.DeflectionEI), "-140.3597");
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет А)");
}

TEST(AnalyseBeam, SpanShorterThanTheMarginHasNoZeroSlopePoint)
{
    const TBeamResult beam = BeamFor(Spans("0,0005", "2"));
    EXPECT_EQ(beam.CurveA.ZeroSlopeX, 0.0f);
    EXPECT_EQ(beam.CurveA.DeflectionEI, 0.0f);
    EXPECT_EQ(Seven(beam.GoverningDeflectionEI), "-20.91343");
    EXPECT_EQ(Seven(beam.GoverningSpanMm), "2309.401");
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет Б)");
}

TEST(AnalyseBeam, ZeroLengthsAndZeroLoadAreInvalidOperations)
{
    ExpectCalcError([] { BeamFor(Spans("0", "0")); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    ExpectCalcError([] { BeamFor(Spans("0", "2")); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    ExpectCalcError([] { BeamFor(Spans("3", "0")); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    input.TextGivenNormative = "0";
    ExpectCalcError([&] { BeamFor(input); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
}

TEST(AnalyseBeamStrength, StopsAtTheDesignMoment)
{
    const TRafterParameters parameters = ParseInput(DefaultInput(), ',');
    const TBeamResult strength = AnalyseBeamStrength(parameters, CollectLoads(parameters));
    EXPECT_EQ(Seven(strength.DesignSupportMoment), "241.6543");
    EXPECT_EQ(strength.NormativeSupportMoment, 0.0f);
    EXPECT_EQ(strength.GoverningSpanLabel, "");
    // Both spans 0 fail here already; a zero normative load only in the second stage.
    TRafterParameters zeroLoad = parameters;
    zeroLoad.UseGivenLoads = true;
    zeroLoad.GivenDesignLoad = 200;
    EXPECT_NO_THROW(AnalyseBeamStrength(zeroLoad, CollectLoads(zeroLoad)));
}

TEST(SupportMoment, FollowsTheThreeMomentEquation)
{
    EXPECT_EQ(SupportMoment(2, 2, 8), 4.0f); // q·l²/8 for equal spans
    EXPECT_EQ(SupportMoment(4, 0, 1), 2.0f); // a span of 0 leaves the simple-span moment
    ExpectCalcError([] { SupportMoment(0, 0, 5); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
}

} // namespace
