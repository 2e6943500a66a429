/*
 * Pins the arithmetic of the section check down to the last digits of a single, along with its
 * error cases. Texts go through ReadSectionSize, which fills in the inertia and the modulus;
 * CheckSection then takes that, a grade text and a beam result and adds resistance, stress,
 * deflection and the verdicts. Most tests skip the beam analysis and make up its result with Beam,
 * usually for a 150 x 200 section whose round numbers can be followed by hand. BendingResistance,
 * the table lookup by grade and size, is also tested alone.
 */
#include "calc/SectionCheck.h"

#include "TestSupport.h"

#include <cstdio>
#include <string>

namespace {

// Shows eight significant digits, enough to tell neighbouring singles apart in these results. The
// '#' keeps trailing zeros, so 1200 is written "1200.0000", and 'L' requires the argument to be a
// long double.
std::string Eight(long double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%#.8Lg", value);
    return text;
}

TEST(CheckSection, DefaultInputGivesTheWorkedCheck)
{
    const TRafterInput input = DefaultInput();
    const TRafterParameters parameters = ParseInput(input, ',');
    const TBeamResult beam = AnalyseBeam(parameters, CollectLoads(parameters));
    const TSectionCheck size = ReadSectionSize(input.TextRafterWidth, input.TextRafterHeight);
    EXPECT_EQ(size.WidthMm, 50);
    EXPECT_EQ(size.HeightMm, 150);
    // 50 · 150³ / 12 = 14062500 mm4, which is 1406.25 cm4; the modulus is 50 · 150² / 6 = 187500
    // mm3, or 187.5 cm3.
    EXPECT_EQ(size.Inertia, 1406.25f);
    EXPECT_EQ(size.SectionModulus, 187.5f);

    const TSectionCheck check = CheckSection(size, "2", beam);
    // The table gives 13 for grade 2 at this size, and 0.8 of it is 10.4, whose nearest single is
    // written below. The stress of 12.888229 is above that, so the strength fails while the
    // deflection still passes.
    EXPECT_EQ(check.TableResistance, 13.0f);
    EXPECT_EQ(check.DesignResistance, 10.3999996f);
    EXPECT_EQ(Eight(check.Stress), "12.888229");
    EXPECT_FALSE(check.StrengthOk);
    EXPECT_EQ(check.Reserve, 0.0f); // not computed when the strength check fails
    EXPECT_EQ(Eight(check.BearingCapacity), "194.99999");
    EXPECT_EQ(Eight(check.DeflectionMm), "14.406731");
    EXPECT_EQ(Eight(check.AllowableDeflectionMm), "17.320508");
    EXPECT_TRUE(check.DeflectionOk);
}

TEST(ReadSectionSize, ModulusDropsTheFractionOfACubicMillimetre)
{
    const TSectionCheck size = ReadSectionSize("100", "200");
    // 100 · 200² / 6 = 666666.67 mm3 is cut to 666666 before it is scaled to cm3. The cut shows in
    // the single, so dropping it would change the stresses.
    EXPECT_EQ(size.SectionModulus, 666.666f); // 666666 mm3, not 666666.67
    EXPECT_EQ(size.Inertia, 6666.66650f);
}

TEST(ReadSectionSize, LargeSectionsKeepAnExactModulus)
{
    // 2000 x 2000 mm: b·h² = 8e9 is past the 32-bit range.
    EXPECT_EQ(ReadSectionSize("2000", "2000").SectionModulus,
              StoreSingle(static_cast<float>(1333333333) * static_cast<Extended>(0.001)));
    // The height is squared in the modulus and cubed in the inertia, so a negative height leaves
    // the modulus positive, about 1.65e24, and makes the inertia negative.
    const TSectionCheck largest = ReadSectionSize("2147483647", "-2147483648");
    EXPECT_GT(largest.SectionModulus, 1e24f);
    EXPECT_LT(largest.Inertia, 0.0f);
}

TEST(ReadSectionSize, NamesTheFirstTextThatIsNotAWholeNumber)
{
    ExpectCalcError([] { ReadSectionSize("50,", "150"); }, TErrorKind::ConvertError,
                    "'50,' is not a valid integer value");
    ExpectCalcError([] { ReadSectionSize("50", "1e2"); }, TErrorKind::ConvertError,
                    "'1e2' is not a valid integer value");
    // Both texts are bad here, and the message names the width because it is read first.
    ExpectCalcError([] { ReadSectionSize("5.5", "15 "); }, TErrorKind::ConvertError,
                    "'5.5' is not a valid integer value");
}

struct TResistanceRow {
    int Width, Height;
    float Grade1, Grade2, Grade3;
};

class BendingResistanceFor : public testing::TestWithParam<TResistanceRow>
{
};

TEST_P(BendingResistanceFor, TakesTheFirstRowThatHolds)
{
    const TResistanceRow &row = GetParam();
    // The grade is passed as text, just as it stands in the input, and the expected values are
    // exact singles.
    EXPECT_EQ(BendingResistance("1", row.Width, row.Height), row.Grade1);
    EXPECT_EQ(BendingResistance("2", row.Width, row.Height), row.Grade2);
    EXPECT_EQ(BendingResistance("3", row.Width, row.Height), row.Grade3);
}

// The rows stand on both sides of each bound they test. Width 109 falls back to 14 for grade 1
// where 110 gives 15; width 131 needs a height of 130 to reach 16, and 129 falls back to 14; at
// width 150 a height of 500 still counts and 501 does not.
INSTANTIATE_TEST_SUITE_P(Bounds, BendingResistanceFor,
                         testing::Values(TResistanceRow{ 130, 110, 15, 14, 10 },
                                         TResistanceRow{ 110, 500, 15, 14, 10 },
                                         TResistanceRow{ 131, 130, 16, 15, 11 },
                                         TResistanceRow{ 131, 129, 14, 13, 8.5f },
                                         TResistanceRow{ 150, 500, 16, 15, 11 },
                                         TResistanceRow{ 150, 501, 14, 13, 8.5f },
                                         TResistanceRow{ 109, 200, 14, 13, 8.5f },
                                         TResistanceRow{ 130, 109, 14, 13, 8.5f },
                                         TResistanceRow{ 50, 150, 14, 13, 8.5f }));

TEST(BendingResistance, AnyOtherGradeTextHasNoResistance)
{
    // The grade is matched exactly: a space on either side already makes it unknown, and the
    // answer is 0 rather than an error.
    for (const char *grade : { "", "0", "4", " 2", "2 ", "II" })
        EXPECT_EQ(BendingResistance(grade, 150, 200), 0.0f) << grade;
}

// A 150 x 200 section of grade 2: W = 1000 cm3 and fmd = 12 MPa exactly.
TBeamResult Beam(float moment, float deflectionEI, float spanMm)
{
    TBeamResult beam;
    beam.DesignSupportMoment = moment;
    beam.GoverningDeflectionEI = deflectionEI;
    beam.GoverningSpanMm = spanMm;
    return beam;
}

TEST(CheckSection, BothVerdictsAreStrict)
{
    const TSectionCheck size = ReadSectionSize("150", "200");
    // The moments below are chosen for this modulus: with W = 1000 cm3 the stress in MPa is the
    // moment divided by 100.
    ASSERT_EQ(size.SectionModulus, 1000.0f);

    // A moment of 1200 gives a stress of 12, equal to the resistance, and equal is not enough. The
    // deflection of 0 against an allowable 0 fails in the same way.
    const TSectionCheck equal = CheckSection(size, "2", Beam(1200, 0, 0));
    EXPECT_EQ(equal.Stress, equal.DesignResistance);
    EXPECT_FALSE(equal.StrengthOk);
    EXPECT_EQ(equal.DeflectionMm, 0.0f);
    EXPECT_EQ(equal.AllowableDeflectionMm, 0.0L);
    EXPECT_FALSE(equal.DeflectionOk);

    const TSectionCheck below = CheckSection(size, "2", Beam(1000, -1, 2000));
    EXPECT_TRUE(below.StrengthOk);
    // The stress is 10 against 12, and the reserve is taken relative to the stress: (12 - 10) / 10
    // = 0.2.
    EXPECT_EQ(below.Reserve, 0.2f);
    EXPECT_EQ(Eight(below.BearingCapacity), "1200.0000"); // 0.1 is the double, a hair above
    EXPECT_TRUE(below.DeflectionOk);
}

// Every verdict on a section walks the list of checks: each check's verdict is the report's own
// member, a failing one is in the failed set, and the section passes when the set is empty.
TEST(FailedChecks, WalkTheListAndAgreeWithTheReportsVerdicts)
{
    using enum TSectionCheckKind;
    struct TCase {
        const char *Name;
        float Moment, DeflectionEI, SpanMm;
        // The expected failures; the verdicts, the set and the overall pass are all judged from
        // this one value.
        TFailedChecks Failed;
    };
    const TCase cases[] = {
        { "both pass", 1000, -1, 2000, {} },
        { "stress at the resistance", 1200, -1, 2000, FailedChecksOf({ Strength }) },
        { "no allowable deflection", 1000, 0, 0, FailedChecksOf({ Deflection }) },
        { "both fail", 1200, 0, 0, FailedChecksOf({ Strength, Deflection }) },
    };
    const TSectionCheck size = ReadSectionSize("150", "200");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TSectionCheck check = CheckSection(size, "2",
                                                 Beam(c.Moment, c.DeflectionEI, c.SpanMm));
        EXPECT_EQ(check.StrengthOk, !c.Failed.Has(Strength));
        EXPECT_EQ(check.DeflectionOk, !c.Failed.Has(Deflection));
        EXPECT_EQ(FailedChecks(check), c.Failed);
        // Gathers the verdicts by hand, so SectionPasses is compared both with the walk over the
        // list and with the expected set.
        bool every = true;
        for (const TSectionCheckKind kind : kSectionChecks) {
            EXPECT_EQ(CheckPasses(check, kind), !c.Failed.Has(kind)) << static_cast<int>(kind);
            every = every && CheckPasses(check, kind);
        }
        EXPECT_EQ(SectionPasses(check), every);
        EXPECT_EQ(SectionPasses(check), c.Failed.Empty());
    }
    EXPECT_EQ(FailedChecksOf({ Strength, Deflection }).Count(), 2);
    // Ties the full set to the list, so a check added to one but not the other is noticed.
    EXPECT_EQ(AllSectionChecks().Count(), static_cast<int>(kSectionChecks.size()));
}

TEST(CheckSection, DeflectionIgnoresTheSignOfTheCurve)
{
    const TSectionCheck size = ReadSectionSize("150", "200");
    // Both signs have to give the identical single, since only the size of the deflection is
    // compared with the allowable one.
    EXPECT_EQ(CheckSection(size, "2", Beam(1000, -137.5f, 3000)).DeflectionMm,
              CheckSection(size, "2", Beam(1000, 137.5f, 3000)).DeflectionMm);
}

TEST(CheckSection, NoInertiaNoModulusOrNoStressFailsItsDivision)
{
    // A width of 0 leaves no inertia.
    ExpectCalcError([] { CheckSection(ReadSectionSize("0", "150"), "2", Beam(100, -5, 3000)); },
                    TErrorKind::ZeroDivide, "Floating point division by zero");
    // With a curve of 0 the deflection becomes 0 / 0, an invalid operation instead of a zero
    // division. The modulus is 0 as well, and 100 / 0 would be a zero division, so this also fixes
    // that the deflection is divided before the stress.
    ExpectCalcError([] { CheckSection(ReadSectionSize("0", "150"), "2", Beam(100, 0, 3000)); },
                    TErrorKind::InvalidOp, "Invalid floating point operation");
    // b·h² = 4 truncates to a modulus of 0 while the inertia is positive.
    ExpectCalcError([] { CheckSection(ReadSectionSize("1", "2"), "2", Beam(100, -5, 3000)); },
                    TErrorKind::ZeroDivide, "Floating point division by zero");
    // No moment: no stress, the strength passes and the reserve divides by it.
    ExpectCalcError([] { CheckSection(ReadSectionSize("150", "200"), "2", Beam(0, -5, 3000)); },
                    TErrorKind::ZeroDivide, "Floating point division by zero");
}

// 1 × 3 mm: b·h² = 9 mm3 truncates to a modulus of 1 mm3, and a large moment over it makes a
// stress beyond the single range.
TEST(CheckSection, ATinySectionModulusCanOverflowTheStress)
{
    const TSectionCheck tiny = ReadSectionSize("1", "3");
    ASSERT_EQ(tiny.SectionModulus, 0.001f);
    // 1e30 · 10 / 0.001 = 1e34 still fits a single. The next moment gives 1e40, past the limit of
    // about 3.4e38, and has to raise an error instead of yielding infinity.
    EXPECT_EQ(CheckSection(tiny, "2", Beam(1e30f, -5, 3000)).Stress, 1e34f);
    ExpectCalcError([&] { CheckSection(tiny, "2", Beam(1e36f, -5, 3000)); }, TErrorKind::Overflow,
                    "Floating point overflow");
}

TEST(CheckSection, UnknownGradeFailsTheStrengthInAnOrderlyWay)
{
    // With no resistance a stress of 10 simply fails the strength check. The run still completes,
    // with a bearing capacity of 0.
    const TSectionCheck check = CheckSection(ReadSectionSize("150", "200"), "",
                                             Beam(1000, -1, 2000));
    EXPECT_EQ(check.DesignResistance, 0.0f);
    EXPECT_FALSE(check.StrengthOk);
    EXPECT_EQ(check.BearingCapacity, 0.0L);
}

} // namespace
