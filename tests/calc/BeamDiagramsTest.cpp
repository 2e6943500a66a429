#include "calc/BeamDiagrams.h"

#include "TestSupport.h"
#include "calc/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The worked numbers are quoted to seven significant digits.
std::string Seven(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%#.7g", value);
    return text;
}

// Half the distance from a single to the next one away from zero: the most a value can move when
// it is rounded once on storing.
Extended HalfUlp(float value)
{
    const float size = std::fabs(value);
    return (Extended(std::nextafter(size, std::numeric_limits<float>::infinity())) - size) / 2;
}

struct TRun {
    TCalculationOutcome Outcome;
    TBeamDiagrams Diagrams;
};

TRun Calculate(const TRafterInput &input, char separator = ',')
{
    TRun run;
    run.Outcome = RunCalculation(input, separator);
    if (run.Outcome.Completed)
        run.Diagrams = ComputeBeamDiagrams(run.Outcome.Results);
    return run;
}

TRafterInput Spans(const char *a, const char *b)
{
    TRafterInput input = DefaultInput();
    input.TextA = a;
    input.TextB = b;
    return input;
}

TRafterInput GivenLoads()
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    return input;
}

// Passes strength and fails deflection, so both verdict colours occur.
TRafterInput LongSpanWithAWiderSection()
{
    TRafterInput input = Spans("6", "1");
    input.TextRafterWidth = "150";
    input.TextRafterSpacing = "600";
    input.GradeText = "1";
    return input;
}

bool Contains(const std::vector<TDiagramPoint> &curve, const TDiagramExtreme &extreme)
{
    return std::any_of(curve.begin(), curve.end(), [&](const TDiagramPoint &point) {
        return point.X == extreme.X && point.Position == extreme.Position
                && point.Value == extreme.Value;
    });
}

// The diagrams of each input the analysis works through, each span length and load case once.
struct TWorkedCase {
    const char *Name;
    TRafterInput Input;
};

const TWorkedCase kWorkedCases[] = {
    { "DefaultInput", DefaultInput() },
    { "GivenLoads", GivenLoads() },
    { "SpansSwapped", Spans("2", "3") },
    { "EqualSpans", Spans("3", "3") },
    { "ShortSpanWithOneRealRoot", Spans("3", "1,2") },
    { "DeflectionFails", LongSpanWithAWiderSection() },
};

void PrintTo(const TWorkedCase &row, std::ostream *out)
{
    *out << row.Name;
}

class WorkedInput : public testing::TestWithParam<TWorkedCase>
{
protected:
    void SetUp() override
    {
        run_ = Calculate(GetParam().Input);
        ASSERT_TRUE(run_.Outcome.Completed);
    }

    const TBeamResult &Beam() const { return run_.Outcome.Results.Beam; }
    const TSectionCheck &Check() const { return run_.Outcome.Results.Check; }
    const TBeamDiagrams &Diagrams() const { return run_.Diagrams; }
    const TSpanDiagram &Governing() const
    {
        return Diagrams().SpanB.Governs ? Diagrams().SpanB : Diagrams().SpanA;
    }
    const TSpanCurve &GoverningCurve() const
    {
        return Diagrams().SpanB.Governs ? Beam().CurveB : Beam().CurveA;
    }

private:
    TRun run_;
};

TEST_P(WorkedInput, ReactionsCarryTheWholePerpendicularLoad)
{
    const TBeamDiagrams &d = Diagrams();
    const Extended length = Extended(Beam().LengthA) + Beam().LengthB;
    for (const auto &[reactions, load] :
         { std::pair{ d.DesignReactions, Beam().DesignPerpLoad },
           std::pair{ d.NormativeReactions, Beam().NormativePerpLoad } }) {
        const Extended sum = Extended(reactions.OuterA) + reactions.Middle + reactions.OuterB;
        // Only the middle reaction is rounded after the outer ones are known.
        EXPECT_LE(std::fabs(sum - load * length), HalfUlp(reactions.Middle)) << load;
    }
}

TEST_P(WorkedInput, ShearBesideEachSupportAddsUpToItsReaction)
{
    const TBeamDiagrams &d = Diagrams();
    // The outer reactions are the shear beside their supports exactly, with the sign of the
    // direction the positions run in.
    EXPECT_EQ(d.SpanA.OuterShear, d.DesignReactions.OuterA);
    EXPECT_EQ(d.SpanB.OuterShear, -d.DesignReactions.OuterB);
    // The middle support takes the jump of the shear; three values rounded once each.
    const Extended jump = Extended(d.SpanB.MiddleShear) - d.SpanA.MiddleShear;
    EXPECT_LE(std::fabs(jump - d.DesignReactions.Middle),
              HalfUlp(d.SpanA.MiddleShear) + HalfUlp(d.SpanB.MiddleShear)
                      + HalfUlp(d.DesignReactions.Middle));
    // Across each span the shear falls by the load it carries.
    for (const TSpanDiagram *span : { &d.SpanA, &d.SpanB }) {
        const Extended load = Extended(Beam().DesignPerpLoad) * span->Length;
        const Extended fall = span == &d.SpanA ? Extended(span->OuterShear) - span->MiddleShear
                                               : Extended(span->MiddleShear) - span->OuterShear;
        EXPECT_LE(std::fabs(fall - load), HalfUlp(span->OuterShear) + HalfUlp(span->MiddleShear));
    }
}

TEST_P(WorkedInput, MomentOverTheMiddleSupportIsTheReportsToTheLastBit)
{
    const TBeamDiagrams &d = Diagrams();
    const float m = Beam().DesignSupportMoment;
    EXPECT_EQ(d.SupportMoment.Value, -m);
    EXPECT_EQ(d.SupportMoment.Magnitude, m);
    EXPECT_EQ(d.SupportMoment.Position, d.LengthA);
    // Both curves, from the formula, meet the support at m(L) = −M exactly.
    EXPECT_EQ(d.SpanA.Moment.back().Position, d.LengthA);
    EXPECT_EQ(d.SpanA.Moment.back().Value, -m);
    EXPECT_EQ(d.SpanB.Moment.front().Position, d.LengthA);
    EXPECT_EQ(d.SpanB.Moment.front().Value, -m);
    EXPECT_EQ(d.SupportMomentColour, Check().StrengthOk ? clGreen : clRed);
}

TEST_P(WorkedInput, ReportLinesQuoteTheDiagramsNumbersInEitherSeparator)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        TRafterInput input = GetParam().Input;
        for (std::string *text : { &input.TextA, &input.TextB, &input.TextSnowFactor })
            std::replace(text->begin(), text->end(), ',', separator);
        const TRun run = Calculate(input, separator);
        ASSERT_TRUE(run.Outcome.Completed);
        const auto number = [separator](Extended value) {
            return FloatToStrF(value, 7, 1, separator);
        };
        const TBeamDiagrams &d = run.Diagrams;
        const TSpanDiagram &governing = d.SpanB.Governs ? d.SpanB : d.SpanA;
        EXPECT_EQ(run.Outcome.ReportLines[3].Text.rfind(
                          "Максимальный момент " + number(d.SupportMoment.Magnitude) + " кг*м.", 0),
                  0u)
                << run.Outcome.ReportLines[3].Text;
        EXPECT_EQ(run.Outcome.ReportLines[4].Text,
                  "Максимальный прогиб " + number(governing.DeflectionExtreme.Magnitude) + " мм "
                          + (d.SpanB.Governs ? "(пролет Б)" : "(пролет А)") + ". Допустимый прогиб "
                          + number(governing.AllowableDeflectionMm) + " мм.");
    }
}

TEST_P(WorkedInput, GoverningSpanShowsTheReportsDeflectionBitForBit)
{
    const TSpanDiagram &span = Governing();
    EXPECT_TRUE(span.Governs);
    EXPECT_EQ(Diagrams().SpanA.Governs, Beam().GoverningSpan == TBeamSpan::A);
    EXPECT_EQ(span.DeflectionExtreme.X, GoverningCurve().ZeroSlopeX);
    EXPECT_EQ(span.DeflectionExtreme.Magnitude, Check().DeflectionMm);
    EXPECT_EQ(std::signbit(span.DeflectionExtreme.Value),
              std::signbit(Beam().GoverningDeflectionEI));
    EXPECT_TRUE(Contains(span.Deflection, span.DeflectionExtreme));
    EXPECT_EQ(span.AllowableDeflectionMm, Check().AllowableDeflectionMm);
    EXPECT_EQ(span.DeflectionOk, Check().DeflectionOk);
    EXPECT_EQ(span.DeflectionColour, Check().DeflectionOk ? clGreen : clRed);
}

TEST_P(WorkedInput, EachSpanHasItsOwnLimitAndVerdict)
{
    for (const TSpanDiagram *span : { &Diagrams().SpanA, &Diagrams().SpanB }) {
        EXPECT_EQ(span->AllowableDeflectionMm,
                  static_cast<Extended>(0.005) * StoreSingle(Extended(1000) * span->Length));
        EXPECT_EQ(span->DeflectionOk,
                  span->AllowableDeflectionMm > span->DeflectionExtreme.Magnitude);
        EXPECT_EQ(span->DeflectionColour, span->DeflectionOk ? clGreen : clRed);
    }
}

// The largest moment of a sagging span lies where the shear P − q·x − M/L is zero, and is
// R²/(2q) there, R being the span's outer reaction.
TEST_P(WorkedInput, MomentMaximumLiesWhereTheShearVanishes)
{
    const Extended q = Beam().DesignPerpLoad;
    const float m = Beam().DesignSupportMoment;
    const TBeamDiagrams &d = Diagrams();
    for (const auto &[span, reaction] : { std::pair{ &d.SpanA, d.DesignReactions.OuterA },
                                          std::pair{ &d.SpanB, d.DesignReactions.OuterB } }) {
        const TDiagramExtreme &maximum = span->MomentMaximum;
        EXPECT_TRUE(Contains(span->Moment, maximum));
        for (const TDiagramPoint &point : span->Moment)
            EXPECT_LE(point.Value, maximum.Value) << "at x = " << point.X;
        if (reaction <= 0) {
            // The whole span hogs: its largest moment is the outer support's 0.
            EXPECT_EQ(maximum.X, 0.0f);
            EXPECT_EQ(maximum.Value, 0.0f);
            continue;
        }
        const Extended l = span->Length;
        const Extended shear = q * l / 2 - q * maximum.X - Divide(m, l);
        // x is rounded once when stored.
        EXPECT_LE(std::fabs(shear), q * 2 * HalfUlp(maximum.X)) << "x = " << maximum.X;
        // The closed form starts from the stored reaction: a few roundings of 2^-24 each.
        constexpr Extended kFewRoundings = 4 * 0x1p-24L;
        const Extended closedForm = Extended(reaction) * reaction / (2 * q);
        EXPECT_LE(std::fabs(maximum.Value - closedForm), kFewRoundings * closedForm);
    }
}

TEST_P(WorkedInput, DeflectionExtremeIsTheFarthestPointOfTheLine)
{
    const TBeamDiagrams &d = Diagrams();
    for (const auto &[span, curve] :
         { std::pair{ &d.SpanA, &Beam().CurveA }, std::pair{ &d.SpanB, &Beam().CurveB } }) {
        const TDiagramExtreme &extreme = span->DeflectionExtreme;
        EXPECT_TRUE(Contains(span->Deflection, extreme));
        for (const TDiagramPoint &point : span->Deflection)
            EXPECT_LE(std::fabs(point.Value), extreme.Magnitude) << "at x = " << point.X;
        // Every zero-slope point of the analysis inside the span is a point of the line.
        std::vector<float> zeroSlope;
        for (const float root : { curve->Roots.Root1, curve->Roots.Root2, curve->Roots.Root3 }) {
            if (root > 0 && root < curve->Length) {
                zeroSlope.push_back(root);
                EXPECT_TRUE(std::any_of(span->Deflection.begin(), span->Deflection.end(),
                                        [root](const TDiagramPoint &p) { return p.X == root; }))
                        << "zero slope at " << root;
            }
        }
        // Where the analysis found its zero-slope point, the extreme is one of them.
        if (curve->ZeroSlopeX > 0) {
            EXPECT_NE(std::find(zeroSlope.begin(), zeroSlope.end(), extreme.X), zeroSlope.end())
                    << "extreme at " << extreme.X;
        }
    }
}

TEST_P(WorkedInput, CurvesRunAlongTheRafterFromSupportToSupport)
{
    const TBeamDiagrams &d = Diagrams();
    EXPECT_EQ(d.TotalLength, StoreSingle(Extended(d.LengthA) + d.LengthB));
    for (const TSpanDiagram *span : { &d.SpanA, &d.SpanB }) {
        const bool spanB = span == &d.SpanB;
        for (const auto *curve : { &span->Moment, &span->Deflection }) {
            ASSERT_GE(curve->size(), 65u);
            EXPECT_EQ(curve->front().Position, spanB ? d.LengthA : 0.0f);
            EXPECT_EQ(curve->back().Position, spanB ? d.TotalLength : d.LengthA);
            // The outer support: x = 0, no moment, no deflection.
            const TDiagramPoint &outer = spanB ? curve->back() : curve->front();
            EXPECT_EQ(outer.X, 0.0f);
            EXPECT_EQ(outer.Value, 0.0f);
            for (std::size_t i = 1; i < curve->size(); ++i) {
                EXPECT_LT((*curve)[i - 1].Position, (*curve)[i].Position) << i;
                EXPECT_EQ((*curve)[i].Position,
                          spanB ? StoreSingle(Extended(d.LengthA) + d.LengthB - (*curve)[i].X)
                                : (*curve)[i].X);
            }
            // Every sixty-fourth of the span is a point of the curve.
            for (int i = 0; i <= 64; ++i) {
                const float x = StoreSingle(Extended(span->Length) * i / 64);
                EXPECT_TRUE(std::any_of(curve->begin(), curve->end(),
                                        [x](const TDiagramPoint &p) { return p.X == x; }))
                        << i << "/64";
            }
        }
    }
    float momentExtent = 0;
    float deflectionExtent = 0;
    for (const TSpanDiagram *span : { &d.SpanA, &d.SpanB }) {
        for (const TDiagramPoint &point : span->Moment)
            momentExtent = std::max(momentExtent, std::fabs(point.Value));
        for (const TDiagramPoint &point : span->Deflection)
            deflectionExtent = std::max(deflectionExtent, std::fabs(point.Value));
    }
    EXPECT_EQ(d.MomentExtent, momentExtent);
    EXPECT_EQ(d.DeflectionExtent, deflectionExtent);
}

INSTANTIATE_TEST_SUITE_P(Beams, WorkedInput, testing::ValuesIn(kWorkedCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The numbers below are worked out by hand from the run's stored loads, lengths and moments.
TEST(ComputeBeamDiagrams, DefaultInputGivesTheWorkedNumbers)
{
    const TBeamDiagrams d = Calculate(DefaultInput()).Diagrams;
    EXPECT_EQ(Seven(d.DesignReactions.OuterA), "289.0040");
    EXPECT_EQ(Seven(d.DesignReactions.Middle), "772.3383");
    EXPECT_EQ(Seven(d.DesignReactions.OuterB), "134.5363");
    EXPECT_EQ(Seven(d.NormativeReactions.OuterA), "189.3437");
    EXPECT_EQ(Seven(d.NormativeReactions.Middle), "506.0047");
    EXPECT_EQ(Seven(d.NormativeReactions.OuterB), "88.14275");

    EXPECT_EQ(Seven(d.SupportMoment.Value), "-241.6543");
    EXPECT_EQ(Seven(d.SpanA.MomentMaximum.X), "1.395263");
    EXPECT_EQ(Seven(d.SpanA.MomentMaximum.Value), "201.6183");
    EXPECT_EQ(Seven(d.SpanB.MomentMaximum.X), "0.6495190");
    EXPECT_EQ(Seven(d.SpanB.MomentMaximum.Position), "5.123983");
    EXPECT_EQ(Seven(d.SpanB.MomentMaximum.Value), "43.69196");

    EXPECT_EQ(Seven(d.SpanA.OuterShear), "289.0040");
    EXPECT_EQ(Seven(d.SpanA.MiddleShear), "-428.5232");
    EXPECT_EQ(Seven(d.SpanB.MiddleShear), "343.8151");
    EXPECT_EQ(Seven(d.SpanB.OuterShear), "-134.5363");

    EXPECT_EQ(Seven(d.SpanA.DeflectionExtreme.X), "1.553185");
    EXPECT_EQ(Seven(d.SpanA.DeflectionExtreme.Value), "-14.40673");
    EXPECT_EQ(Seven(static_cast<float>(d.SpanA.AllowableDeflectionMm)), "17.32051");
    EXPECT_EQ(Seven(static_cast<float>(d.SpanB.AllowableDeflectionMm)), "11.54701");
    EXPECT_EQ(Seven(d.TotalLength), "5.773502");
}

// What a wall plate, purlin or strut carries: the reactions across the axis over cos 30°. Together
// they carry the whole load per horizontal metre over both projections, 276,18 kg/m × 5 m.
TEST(ComputeBeamDiagrams, VerticalLoadsOfTheDefaultInputCarryTheWholeRoofLoad)
{
    const TRun run = Calculate(DefaultInput());
    const TBeamDiagrams &d = run.Diagrams;
    EXPECT_EQ(d.HorizontalA, 3.0F);
    EXPECT_EQ(d.HorizontalB, 2.0F);
    EXPECT_EQ(Seven(d.DesignVerticalLoads.OuterA), "333.7130");
    EXPECT_EQ(Seven(d.DesignVerticalLoads.Middle), "891.8194");
    EXPECT_EQ(Seven(d.DesignVerticalLoads.OuterB), "155.3492");
    EXPECT_EQ(Seven(d.NormativeVerticalLoads.OuterA), "218.6353");
    EXPECT_EQ(Seven(d.NormativeVerticalLoads.Middle), "584.2839");
    EXPECT_EQ(Seven(d.NormativeVerticalLoads.OuterB), "101.7785");
    EXPECT_EQ(Seven(d.ShearExtent), "428.5232");
    // Each total is its three stored values added without rounding between and stored once.
    for (const TSupportReactions *set : { &d.DesignReactions, &d.NormativeReactions,
                                          &d.DesignVerticalLoads, &d.NormativeVerticalLoads }) {
        EXPECT_EQ(set->Total,
                  StoreSingle(Extended(set->OuterA) + Extended(set->Middle) + set->OuterB));
    }
    EXPECT_EQ(Seven(d.DesignVerticalLoads.Total), "1380.882");

    const TLoadSet &loads = run.Outcome.Results.Loads;
    const std::pair<const TSupportReactions *, float> sets[] = {
        { &d.DesignVerticalLoads, loads.DesignLoad },
        { &d.NormativeVerticalLoads, loads.NormativeLoad },
    };
    for (const auto &[vertical, load] : sets) {
        const Extended sum = Extended(vertical->OuterA) + vertical->Middle + vertical->OuterB;
        const Extended whole = Extended(load) * (Extended(d.HorizontalA) + d.HorizontalB);
        EXPECT_NEAR(static_cast<double>(sum / whole), 1.0, 1e-6);
    }
}

// The support moment of the long span lifts the short one by its intermediate support: the
// analysis finds E·I·y = +10.68548 kg·m³ there, drawn above the axis.
TEST(ComputeBeamDiagrams, ShorterSpanOfTheDefaultInputLifts)
{
    const TRun run = Calculate(DefaultInput());
    const TBeamResult &beam = run.Outcome.Results.Beam;
    const TSpanDiagram &spanB = run.Diagrams.SpanB;
    ASSERT_EQ(Seven(beam.CurveB.DeflectionEI), "10.68548");
    EXPECT_EQ(spanB.DeflectionExtreme.X, beam.CurveB.ZeroSlopeX);
    EXPECT_EQ(spanB.DeflectionExtreme.Value,
              DeflectionToMm(beam.CurveB.DeflectionEI, run.Outcome.Results.Check.Inertia));
    EXPECT_EQ(Seven(spanB.DeflectionExtreme.Value), "1.117436");
    EXPECT_EQ(Seven(spanB.DeflectionExtreme.Position), "3.939360");
    EXPECT_GT(spanB.DeflectionExtreme.Value, 0);
    EXPECT_FALSE(spanB.Governs);
    // By its outer support the same span still sags a little: the other zero-slope point.
    const auto sag = std::find_if(
            spanB.Deflection.begin(), spanB.Deflection.end(),
            [&](const TDiagramPoint &p) { return p.X == beam.CurveB.Roots.Root3; });
    ASSERT_NE(sag, spanB.Deflection.end());
    EXPECT_EQ(Seven(sag->Value), "-0.3006205");
    EXPECT_LT(run.Diagrams.SpanA.DeflectionExtreme.Value, 0);
}

TEST(ComputeBeamDiagrams, EqualSpansGiveMirroredDiagrams)
{
    const TBeamDiagrams d = Calculate(Spans("3", "3")).Diagrams;
    for (const TSupportReactions &reactions : { d.DesignReactions, d.NormativeReactions })
        EXPECT_EQ(reactions.OuterA, reactions.OuterB);
    for (const auto member : { &TSpanDiagram::Moment, &TSpanDiagram::Deflection }) {
        const std::vector<TDiagramPoint> &a = d.SpanA.*member;
        const std::vector<TDiagramPoint> &b = d.SpanB.*member;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const TDiagramPoint &mirror = b[b.size() - 1 - i];
            EXPECT_EQ(a[i].X, mirror.X);
            EXPECT_EQ(a[i].Value, mirror.Value);
            // Positions are rounded once each.
            EXPECT_LE(std::fabs(Extended(a[i].Position) + mirror.Position - d.TotalLength),
                      HalfUlp(mirror.Position) + HalfUlp(d.TotalLength));
        }
    }
    EXPECT_EQ(d.SpanA.MomentMaximum.Value, d.SpanB.MomentMaximum.Value);
    EXPECT_EQ(d.SpanA.DeflectionExtreme.Value, d.SpanB.DeflectionExtreme.Value);
    EXPECT_EQ(d.SpanA.OuterShear, -d.SpanB.OuterShear);
    EXPECT_EQ(d.SpanA.MiddleShear, -d.SpanB.MiddleShear);
    // The tie goes to span A, as in the report.
    EXPECT_TRUE(d.SpanA.Governs);
    EXPECT_FALSE(d.SpanB.Governs);
}

TEST(ComputeBeamDiagrams, SwappedSpansSwapTheDiagrams)
{
    const TBeamDiagrams d = Calculate(DefaultInput()).Diagrams;
    const TBeamDiagrams s = Calculate(Spans("2", "3")).Diagrams;
    EXPECT_EQ(s.DesignReactions.OuterA, d.DesignReactions.OuterB);
    EXPECT_EQ(s.DesignReactions.OuterB, d.DesignReactions.OuterA);
    EXPECT_EQ(s.DesignReactions.Middle, d.DesignReactions.Middle);
    for (const auto &[swapped, original] :
         { std::pair{ &s.SpanA, &d.SpanB }, std::pair{ &s.SpanB, &d.SpanA } }) {
        EXPECT_EQ(swapped->MomentMaximum.X, original->MomentMaximum.X);
        EXPECT_EQ(swapped->MomentMaximum.Value, original->MomentMaximum.Value);
        EXPECT_EQ(swapped->DeflectionExtreme.X, original->DeflectionExtreme.X);
        EXPECT_EQ(swapped->DeflectionExtreme.Value, original->DeflectionExtreme.Value);
        EXPECT_EQ(swapped->OuterShear, -original->OuterShear);
        EXPECT_EQ(swapped->MiddleShear, -original->MiddleShear);
        EXPECT_EQ(swapped->Governs, original->Governs);
    }
}

// The design load scales every moment and reaction; the points where they peak stay put.
TEST(ComputeBeamDiagrams, GivenLoadsMoveNoExtreme)
{
    const TBeamDiagrams d = Calculate(DefaultInput()).Diagrams;
    const TBeamDiagrams g = Calculate(GivenLoads()).Diagrams;
    EXPECT_EQ(Seven(g.SupportMoment.Magnitude), "175.0000");
    EXPECT_EQ(Seven(g.DesignReactions.OuterA), "209.2895");
    EXPECT_EQ(Seven(g.SpanA.MomentMaximum.Value), "146.0070");
    for (const auto &[given, computed] :
         { std::pair{ &g.SpanA, &d.SpanA }, std::pair{ &g.SpanB, &d.SpanB } }) {
        EXPECT_EQ(given->MomentMaximum.X, computed->MomentMaximum.X);
        EXPECT_EQ(given->DeflectionExtreme.X, computed->DeflectionExtreme.X);
    }
}

// Next to a span two and a half times as long, the 1.2 m span's outer support holds the rafter
// down: no point of the span sags, and its largest moment is the outer support's 0.
TEST(ComputeBeamDiagrams, ShortSpanHogsThroughout)
{
    const TRun run = Calculate(Spans("3", "1,2"));
    const TBeamDiagrams &d = run.Diagrams;
    EXPECT_EQ(Seven(d.DesignReactions.OuterB), "-26.90727");
    EXPECT_LT(d.NormativeReactions.OuterB, 0);
    EXPECT_EQ(d.SpanB.MomentMaximum.X, 0.0f);
    EXPECT_EQ(d.SpanB.MomentMaximum.Position, d.TotalLength);
    EXPECT_EQ(d.SpanB.MomentMaximum.Value, 0.0f);
    for (const TDiagramPoint &point : d.SpanB.Moment)
        EXPECT_LE(point.Value, 0.0f) << "at x = " << point.X;
    EXPECT_GT(d.SpanB.OuterShear, 0);
    // Its one zero-slope point is a lift.
    EXPECT_EQ(d.SpanB.DeflectionExtreme.X, run.Outcome.Results.Beam.CurveB.ZeroSlopeX);
    EXPECT_GT(d.SpanB.DeflectionExtreme.Value, 0);
    EXPECT_EQ(Seven(d.SpanB.DeflectionExtreme.Value), "1.341384");
}

// Each value takes its own verdict's colour: the report writes its moment line red here too,
// because its colour carries over from the failed deflection, but the moment passes.
TEST(ComputeBeamDiagrams, DeflectionFailureIsRedInTheGoverningSpanOnly)
{
    const TRun run = Calculate(LongSpanWithAWiderSection());
    ASSERT_TRUE(run.Outcome.Results.Check.StrengthOk);
    ASSERT_FALSE(run.Outcome.Results.Check.DeflectionOk);
    ASSERT_EQ(run.Outcome.ReportLines[3].Colour, clRed);
    EXPECT_EQ(run.Diagrams.SupportMomentColour, clGreen);
    EXPECT_EQ(run.Diagrams.SpanA.DeflectionColour, clRed);
    EXPECT_EQ(run.Diagrams.SpanB.DeflectionColour, clGreen);
}

// The span ComputeBeamDiagrams refuses as too short to draw; none when it draws the run.
std::optional<TBeamSpan> RefusedSpan(const TCalculationResults &results)
{
    try {
        ComputeBeamDiagrams(results);
        return std::nullopt;
    } catch (const EShortSpan &error) {
        return error.Span();
    }
}

// A span shorter than 1 mm along the slope has no zero-slope point of its own and is no roof: it
// is refused by name before anything is computed, the shorter-named one being span A.
TEST(ComputeBeamDiagrams, SpanShorterThanOneMillimetreAlongTheSlopeIsNotDrawn)
{
    struct TCase {
        const char *A;
        const char *B;
        std::optional<TBeamSpan> Refused;
    };
    // At slope 0 the spans are their own lengths along the slope; 0,001 is stored just above a
    // millimetre, its neighbour below it just under.
    const TCase cases[] = {
        { "0,001", "0,001", std::nullopt },
        { "0,000999", "2", TBeamSpan::A },
        { "2", "0,000999", TBeamSpan::B },
        { "1e-30", "1e-30", TBeamSpan::A },
    };
    for (const TCase &row : cases) {
        SCOPED_TRACE(std::string(row.A) + " / " + row.B);
        TRafterInput input = Spans(row.A, row.B);
        input.TextSlope = "0";
        input.UseGivenLoads = true;
        input.TextGivenDesign = "1e30";
        input.TextGivenNormative = "1e30";
        const TCalculationOutcome outcome = RunCalculation(input, ',');
        ASSERT_TRUE(outcome.Completed);
        EXPECT_EQ(RefusedSpan(outcome.Results), row.Refused);
        if (!row.Refused) {
            const TBeamDiagrams d = ComputeBeamDiagrams(outcome.Results);
            EXPECT_EQ(d.SpanA.Moment.size(), 65u + 1); // the grid and the zero-shear point
        }
    }
}

// Spans of a few subnormal floats: cut into 64 parts they would round to a handful of repeated
// positions, so the curves could not keep their 65 distinct points. The run itself completes
// (an unknown grade leaves the resistance 0, which only the calculation takes).
TEST(ComputeBeamDiagrams, SubnormalSpansAreRefusedNotDrawnShortOfTheirPoints)
{
    TRafterInput input;
    input.TextA = "80055000001e-50";
    input.TextB = "0000080101e-50";
    input.TextSlope = "10";
    input.TextRafterWidth = "31";
    input.TextRafterHeight = "2";
    input.TextRafterSpacing = "30080055000550000002e-50";
    input.TextBattenWidth = "1,";
    input.TextBattenHeight = "2000002";
    input.TextBattenSpacing = "25";
    input.TextRoofing = "502";
    input.TextSnow = "00105000001e-50";
    input.TextSnowFactor = "000008550000002e-50";
    input.GradeText = "25";
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    ASSERT_TRUE(outcome.Completed);
    ASSERT_LT(outcome.Results.Beam.LengthA, std::numeric_limits<float>::min());
    EXPECT_EQ(RefusedSpan(outcome.Results), TBeamSpan::A);
}

// Records no completed run returns: empty ones have no span to draw, and spans without their
// curves reach the checked arithmetic, which refuses them.
TEST(ComputeBeamDiagrams, EmptyRecordsAreRefused)
{
    EXPECT_THROW(ComputeBeamDiagrams(TCalculationResults{}), EShortSpan);
    TCalculationResults spansOnly;
    spansOnly.Beam.LengthA = 3;
    spansOnly.Beam.LengthB = 2;
    ExpectCalcError([&] { ComputeBeamDiagrams(spansOnly); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
}

// Loads near the single range on spans a thousand times apart: the run fits, but the short span's
// outer support would have to hold down more than a single can carry.
TEST(ComputeBeamDiagrams, ReactionBeyondTheSingleRangeIsAnOverflow)
{
    TRafterInput input = GivenLoads();
    input.TextA = "1";
    input.TextB = "0,001";
    input.TextGivenDesign = "1e37";
    input.TextGivenNormative = "1";
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    ASSERT_TRUE(outcome.Completed);
    ExpectCalcError([&] { ComputeBeamDiagrams(outcome.Results); }, TErrorKind::Overflow,
                    "Floating point overflow");
}

// Whatever a completed run holds, the diagrams come back whole, end in an overflow or refuse a span
// too short to draw, never anything undefined (the sanitizer build runs this too).
TEST(ComputeBeamDiagrams, EveryCompletedRunGivesDiagramsOrAnOverflowOrAShortSpan)
{
    const char *const spans[]
            = { "1e-30", "0,0005", "0,001", "1", "3", "1e5", "1e9", "-3", "-1e-3" };
    const char *const loads[] = { "1e-40", "1e-20", "130", "-130", "1e20", "1e37", "3e38" };
    const char *const sizes[] = { "50", "-50", "1" };
    int completed = 0;
    int drawn = 0;
    for (const char *a : spans) {
        for (const char *b : spans) {
            for (std::size_t i = 0; i < std::size(loads); ++i) {
                for (const char *size : sizes) {
                    // The normative load is another row's, so the two loads differ widely too.
                    const char *load = loads[i];
                    TRafterInput input = GivenLoads();
                    input.TextA = a;
                    input.TextB = b;
                    input.TextGivenDesign = load;
                    input.TextGivenNormative = loads[(i + 2) % std::size(loads)];
                    input.TextRafterWidth = size;
                    TCalculationOutcome outcome;
                    try {
                        outcome = RunCalculation(input, ',');
                    } catch (const ECalcError &) {
                        continue; // the run itself failed: no diagrams to draw
                    }
                    ASSERT_TRUE(outcome.Completed);
                    ++completed;
                    SCOPED_TRACE(std::string(a) + " / " + b + ", load " + load + ", width " + size);
                    TBeamDiagrams d;
                    try {
                        d = ComputeBeamDiagrams(outcome.Results);
                    } catch (const ECalcError &error) {
                        EXPECT_EQ(error.Kind(), TErrorKind::Overflow);
                        continue;
                    } catch (const EShortSpan &) {
                        EXPECT_TRUE(outcome.Results.Beam.LengthA < 0.001
                                    || outcome.Results.Beam.LengthB < 0.001);
                        continue;
                    }
                    ++drawn;
                    const TBeamResult &beam = outcome.Results.Beam;
                    EXPECT_EQ(d.SupportMoment.Value, -beam.DesignSupportMoment);
                    for (const TSpanDiagram *span : { &d.SpanA, &d.SpanB }) {
                        const auto atSupport = std::find_if(
                                span->Moment.begin(), span->Moment.end(),
                                [&](const TDiagramPoint &p) { return p.X == span->Length; });
                        ASSERT_NE(atSupport, span->Moment.end());
                        EXPECT_EQ(atSupport->Value, -beam.DesignSupportMoment);
                    }
                    const TSpanDiagram &governing = d.SpanB.Governs ? d.SpanB : d.SpanA;
                    const TSpanCurve &curve = d.SpanB.Governs ? beam.CurveB : beam.CurveA;
                    const auto atZeroSlope = std::find_if(
                            governing.Deflection.begin(), governing.Deflection.end(),
                            [&](const TDiagramPoint &p) { return p.X == curve.ZeroSlopeX; });
                    ASSERT_NE(atZeroSlope, governing.Deflection.end());
                    EXPECT_EQ(std::fabs(atZeroSlope->Value), outcome.Results.Check.DeflectionMm);
                    for (const TSpanDiagram *span : { &d.SpanA, &d.SpanB }) {
                        for (const auto *points : { &span->Moment, &span->Deflection }) {
                            for (const TDiagramPoint &point : *points)
                                EXPECT_TRUE(std::isfinite(point.Value));
                        }
                    }
                }
            }
        }
    }
    // The table reaches every answer and many completed runs.
    EXPECT_GT(drawn, 90);
    EXPECT_LT(drawn, completed);
}

} // namespace
