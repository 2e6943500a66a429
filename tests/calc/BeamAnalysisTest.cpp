/*
 * Pins the beam calculation to exact stored floats, running text input through parsing and load
 * collection before the analysis. EXPECT_EQ allows no tolerance, so even a reordering of the
 * arithmetic that moves a last bit shows up here. The cases vary the default input a little at a
 * time: given loads, swapped, equal, very short and zero spans. The last two tests call the
 * strength stage and the support moment directly.
 */
#include "calc/BeamAnalysis.h"

#include "TestSupport.h"

#include <string>

// The worked numbers are quoted to seven significant digits; each literal here is the exact single
// that is stored, and the comment beside it the worked number it rounds to.

namespace {

// The comma is the decimal separator, so fractional spans in these tests are written as "1,2".
// Errors thrown at any step pass through to the caller, which ExpectCalcError relies on.
TBeamResult BeamFor(const TRafterInput &input)
{
    const TRafterParameters parameters = ParseInput(input, ',');
    return AnalyseBeam(parameters, CollectLoads(parameters));
}

// The spans are given as text so that they take the same parsing path as user input. The analysed
// length is longer than the text: "3" becomes 3.464102 and "2" becomes 2.309401, a factor of
// 1.1547.
TRafterInput Spans(const char *a, const char *b)
{
    TRafterInput input = DefaultInput();
    input.TextA = a;
    input.TextB = b;
    return input;
}

// The stored numbers of one span's curve.
struct TSpanValues {
    float Length;
    float SimpleReaction;
    float SlopeConstant;
    // Half of the simple reaction less the normative support moment over the length. For span A of
    // the default input: (235.0473 - 158.3221 / 3.464102) / 2 = 94.67.
    float SquareCoef;
    // Roots of the slope equation SlopeConstant + SquareCoef·x² - q·x³/6 = 0, with q the normative
    // load. At x = 1.553185 in span A the terms are about -143.64 + 228.38 - 84.74 = 0.
    float Root1, Root2, Root3;
    float ZeroSlopeX;
    float DeflectionEI;
};

// The trace puts the span's name into each failure message, since both spans are checked by the
// same lines. EXPECT rather than ASSERT lets one run show every number that moved.
void ExpectSpan(const char *span, const TSpanCurve &curve, const TSpanValues &expected)
{
    SCOPED_TRACE(span);
    EXPECT_EQ(curve.Length, expected.Length);
    EXPECT_EQ(curve.SimpleReaction, expected.SimpleReaction);
    EXPECT_EQ(curve.SlopeConstant, expected.SlopeConstant);
    EXPECT_EQ(curve.SquareCoef, expected.SquareCoef);
    EXPECT_EQ(curve.Roots.Root1, expected.Root1);
    EXPECT_EQ(curve.Roots.Root2, expected.Root2);
    EXPECT_EQ(curve.Roots.Root3, expected.Root3);
    EXPECT_EQ(curve.ZeroSlopeX, expected.ZeroSlopeX);
    EXPECT_EQ(curve.DeflectionEI, expected.DeflectionEI);
}

TEST(AnalyseBeam, DefaultInputGivesTheWorkedNumbers)
{
    const TBeamResult beam = BeamFor(DefaultInput());
    EXPECT_EQ(beam.NormativePerpLoad, 135.704651f);      // 135.7047
    EXPECT_EQ(beam.DesignPerpLoad, 207.132263f);         // 207.1323
    // Both moments are the load times (a³ + b³) / (8·(a + b)), which is 1.166667 for lengths
    // 3.464102 and 2.309401: 207.1323 gives 241.6543, and 135.7047 gives 158.3221.
    EXPECT_EQ(beam.DesignSupportMoment, 241.654297f);    // 241.6543
    EXPECT_EQ(beam.NormativeSupportMoment, 158.322083f); // 158.3221

    // Span A: Root2 lies beyond the span, so the middle root is taken.
    ExpectSpan("span A", beam.CurveA,
               {
                       .Length = 3.46410155f,         // 3.464102
                       .SimpleReaction = 235.047348f, // 235.0473
                       .SlopeConstant = -143.640045f, // -143.6400
                       .SquareCoef = 94.6718521f,     // 94.67185
                       .Root1 = -1.09649158f,         // -1.096492
                       .Root2 = 3.72909594f,          // 3.729096
                       .Root3 = 1.55318534f,          // 1.553185
                       .ZeroSlopeX = 1.55318534f,     // 1.553185
                       .DeflectionEI = -137.764359f,  // -137.7644
               });
    // Span B: Root2 qualifies and is taken before Root3; its deflection is a lift.
    ExpectSpan("span B", beam.CurveB,
               {
                       .Length = 2.30940104f,         // 2.309401
                       .SimpleReaction = 156.698227f, // 156.6982
                       .SlopeConstant = -8.70545578f, // -8.705456
                       .SquareCoef = 44.0713768f,     // 44.07138
                       .Root1 = -0.404447913f,        // -0.4044479
                       .Root2 = 1.83414233f,          // 1.834142
                       .Root3 = 0.518862724f,         // 0.5188627
                       .ZeroSlopeX = 1.83414233f,     // 1.834142
                       .DeflectionEI = 10.6854773f,   // 10.68548
               });

    EXPECT_EQ(beam.GoverningDeflectionEI, -137.764359f); // -137.7644
    // The governing span's length in millimetres: 3.46410155 times 1000, rounded to a float again.
    EXPECT_EQ(beam.GoverningSpanMm, 3464.10156f);        // 3464.102
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет А)");
    EXPECT_EQ(beam.GoverningSpan, TBeamSpan::A);
}

// The load is a common factor of every term in the slope equation, so its roots stay put while
// moments and deflections scale. The normative load falls from 135.7047 to 97.5, a ratio of
// 0.71847, and -137.7644 times that is -98.97985.
TEST(AnalyseBeam, GivenLoadsScaleTheResultsButNotTheZeroSlopePoints)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    const TBeamResult beam = BeamFor(input);
    EXPECT_EQ(beam.DesignPerpLoad, 150.000015f);         // 150.0000
    EXPECT_EQ(beam.NormativePerpLoad, 97.5000076f);      // 97.50001
    EXPECT_EQ(beam.DesignSupportMoment, 175.000015f);    // 175.0000
    EXPECT_EQ(beam.NormativeSupportMoment, 113.750008f); // 113.7500
    EXPECT_EQ(beam.CurveA.ZeroSlopeX, 1.55318534f);      // 1.553185
    EXPECT_EQ(beam.CurveB.ZeroSlopeX, 1.83414233f);      // 1.834142
    EXPECT_EQ(beam.CurveA.DeflectionEI, -98.9798508f);   // -98.97985
    EXPECT_EQ(beam.CurveB.DeflectionEI, 7.67721605f);    // 7.677216
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет А)");
    EXPECT_EQ(beam.GoverningSpan, TBeamSpan::A);
}

// The mirror image of the default case: each span's deflection must match its counterpart to the
// last bit, and the governing length stays the same while the label and the enum move to span B.
TEST(AnalyseBeam, SwappedSpansLetSpanBGovern)
{
    const TBeamResult beam = BeamFor(Spans("2", "3"));
    EXPECT_EQ(beam.CurveB.DeflectionEI, -137.764359f);   // -137.7644
    EXPECT_EQ(beam.CurveA.DeflectionEI, 10.6854773f);    // 10.68548
    EXPECT_EQ(beam.GoverningDeflectionEI, -137.764359f); // -137.7644
    EXPECT_EQ(beam.GoverningSpanMm, 3464.10156f);        // 3464.102
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет Б)");
    EXPECT_EQ(beam.GoverningSpan, TBeamSpan::B);
}

// By symmetry the beam is level over the middle support, so the support is itself a root of the
// slope equation and must not be taken as the point of greatest deflection.
TEST(AnalyseBeam, EqualSpansRejectTheSupportAsARootAndTieToSpanA)
{
    const TBeamResult beam = BeamFor(Spans("3", "3"));
    EXPECT_EQ(beam.DesignSupportMoment, 310.698395f);    // 310.6984
    EXPECT_EQ(beam.NormativeSupportMoment, 203.556976f); // 203.5570
    for (const TSpanCurve *curve : { &beam.CurveA, &beam.CurveB }) {
        // The support itself, exactly the span's length, is rejected by the 1 mm margin.
        EXPECT_EQ(curve->Roots.Root2, 3.46410155f); // 3.464102
        EXPECT_EQ(curve->Roots.Root2, curve->Length);
        EXPECT_EQ(curve->ZeroSlopeX, 1.46024072f);    // 1.460241
        EXPECT_EQ(curve->DeflectionEI, -105.838966f); // -105.8390
    }
    // Identical deflections decide nothing, so the comparison must keep span A on a tie.
    EXPECT_EQ(beam.CurveA.DeflectionEI, beam.CurveB.DeflectionEI);
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет А)");
    EXPECT_EQ(beam.GoverningSpan, TBeamSpan::A);
}

TEST(AnalyseBeam, ShortSpanHasOneRealRoot)
{
    const TBeamResult beam = BeamFor(Spans("3", "1,2"));
    EXPECT_EQ(beam.CurveB.SquareCoef, -8.81427574f);  // -8.814276
    EXPECT_EQ(beam.CurveB.SlopeConstant, 20.684166f); // 20.68417
    EXPECT_EQ(beam.CurveB.Roots.Root1, 0.856621504f); // 0.8566215
    EXPECT_EQ(beam.CurveB.Roots.Root2, 0.0f);
    EXPECT_EQ(beam.CurveB.Roots.Root3, 0.0f);
    EXPECT_EQ(beam.CurveB.ZeroSlopeX, 0.856621504f);  // 0.8566215
    EXPECT_EQ(beam.CurveB.DeflectionEI, 12.8269844f); // 12.82698
    EXPECT_EQ(beam.CurveA.ZeroSlopeX, 1.55946958f);   // 1.559470
    EXPECT_EQ(beam.CurveA.DeflectionEI, -140.35968f); // -140.3597
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет А)");
    EXPECT_EQ(beam.GoverningSpan, TBeamSpan::A);
}

// 0.0005 becomes a length of about 0.00058 m, less than the 1 mm margin, so no root can qualify.
// The zero-slope point and the deflection are then 0 instead of an error, and span B governs.
TEST(AnalyseBeam, SpanShorterThanTheMarginHasNoZeroSlopePoint)
{
    const TBeamResult beam = BeamFor(Spans("0,0005", "2"));
    EXPECT_EQ(beam.CurveA.ZeroSlopeX, 0.0f);
    EXPECT_EQ(beam.CurveA.DeflectionEI, 0.0f);
    EXPECT_EQ(beam.GoverningDeflectionEI, -20.9134274f); // -20.91343
    EXPECT_EQ(beam.GoverningSpanMm, 2309.40112f);        // 2309.401
    EXPECT_EQ(beam.GoverningSpanLabel, "(пролет Б)");
    EXPECT_EQ(beam.GoverningSpan, TBeamSpan::B);
}

TEST(AnalyseBeam, ZeroLengthsAndZeroLoadAreInvalidOperations)
{
    ExpectCalcError([] { BeamFor(Spans("0", "0")); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    // SupportMoment accepts one zero span, as its own test shows, so this refusal and the next
    // come from another step on BeamFor's path.
    ExpectCalcError([] { BeamFor(Spans("0", "2")); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    ExpectCalcError([] { BeamFor(Spans("3", "0")); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    // The spans keep their default lengths, so the zero load alone is the cause: without load the
    // slope equation has only zero coefficients and no definite roots.
    input.TextGivenNormative = "0";
    ExpectCalcError([&] { BeamFor(input); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
}

TEST(AnalyseBeamStrength, StopsAtTheDesignMoment)
{
    const TRafterParameters parameters = ParseInput(DefaultInput(), ',');
    const TBeamResult strength = AnalyseBeamStrength(parameters, CollectLoads(parameters));
    EXPECT_EQ(strength.DesignSupportMoment, 241.654297f); // 241.6543
    // The fields after the design moment keep their initial values, so a 0 here means not computed
    // rather than a moment of zero.
    EXPECT_EQ(strength.NormativeSupportMoment, 0.0f);
    EXPECT_EQ(strength.GoverningSpanLabel, "");
    EXPECT_EQ(strength.GoverningSpan, TBeamSpan::None);
    // Both spans 0 fail here already; a zero normative load only in the second stage.
    TRafterParameters zeroLoad = parameters;
    zeroLoad.UseGivenLoads = true;
    zeroLoad.GivenDesignLoad = 200;
    EXPECT_NO_THROW(AnalyseBeamStrength(zeroLoad, CollectLoads(zeroLoad)));
}

// The two lengths come first and the load last. For (2, 2, 8): 8·(8 + 8) / (8·4) = 4; for (4, 0,
// 1): 64 / (8·4) = 2. Two zero lengths leave 0 / 0, which must be reported as an error and not
// returned as a NaN.
TEST(SupportMoment, FollowsTheThreeMomentEquation)
{
    EXPECT_EQ(SupportMoment(2, 2, 8), 4.0f); // q·l²/8 for equal spans
    EXPECT_EQ(SupportMoment(4, 0, 1), 2.0f); // a span of 0 leaves the simple-span moment
    ExpectCalcError([] { SupportMoment(0, 0, 5); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
}

} // namespace
