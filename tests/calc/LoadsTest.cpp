/*
 * Checks how loads on a rafter are derived from the input texts. Most tests start from
 * DefaultInput, change a text or the mode, and send the result through ParseInput and CollectLoads
 * together, so they depend on the conversion too. Results are compared as exact singles, which
 * makes the precision of intermediate steps part of what is tested. A table of slopes covers the
 * limits of the snow rules, and SnowSlopeCoefficient is also called directly at its ends.
 */
#include "calc/Loads.h"

#include "TestSupport.h"

#include <cmath>
#include <string>

namespace {

// The separator is fixed to a comma, so fractional texts in these tests must be written like
// "25,5". Errors from either step reach the caller.
TLoadSet LoadsFor(const TRafterInput &input)
{
    return CollectLoads(ParseInput(input, ','));
}

TEST(CollectLoads, DefaultInputGivesTheWorkedLoads)
{
    const TLoadSet loads = LoadsFor(DefaultInput());
    // At 30 degrees the coefficient is (60 - 30) / 35, and the snow load of 120 is raised to 150.
    // Normative snow is then 150 × 0.857 × 1.2 of rafter spacing = 154.29. The design values are
    // 1.1 times the dead loads and 1.6 times the snow.
    EXPECT_EQ(loads.SnowCoefficient, 0.857142866f);
    EXPECT_EQ(loads.EffectiveSnowLoad, 150.0f);
    EXPECT_EQ(loads.CosSlope, 0.866025448f); // from 3.141592, not the single nearest cos 30°
    EXPECT_EQ(loads.NormativeRafter, 5.19615221f);
    EXPECT_EQ(loads.NormativeBattens, 7.60122919f);
    EXPECT_EQ(loads.NormativeRoofing, 13.8564062f);
    EXPECT_EQ(loads.NormativeSnow, 154.285721f);
    EXPECT_EQ(loads.NormativeLoad, 180.939514f);
    EXPECT_EQ(loads.DesignRafter, 5.71576738f);
    EXPECT_EQ(loads.DesignBattens, 8.36135197f);
    EXPECT_EQ(loads.DesignRoofing, 15.2420473f);
    EXPECT_EQ(loads.DesignSnow, 246.857162f);
    EXPECT_EQ(loads.DesignLoad, 276.176331f);
}

// A single times the double 1.1 often lands a hair above a rounding midpoint: evaluated in
// double instead of extended, this design weight comes out as 8.91659737.
TEST(CollectLoads, DeadLoadFactorIsAppliedInExtendedPrecision)
{
    TRafterInput input = DefaultInput();
    input.TextRafterWidth = "78";
    // The two candidate results are neighbouring singles, so a tolerant comparison such as
    // EXPECT_FLOAT_EQ would accept both and miss the difference.
    EXPECT_EQ(LoadsFor(input).DesignRafter, 8.91659832f);
}

TEST(CollectLoads, GivenLoadsPassThroughUnchanged)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    input.TextSlope = "22"; // inside the snow band: the band must not touch given loads
    // Zero spacing raises a division error for computed loads, so passing here shows that the
    // batten formula is not evaluated.
    input.TextBattenSpacing = "0";
    const TLoadSet loads = LoadsFor(input);
    EXPECT_EQ(loads.NormativeLoad, 130.0f);
    EXPECT_EQ(loads.DesignLoad, 200.0f);
    // The cosine is still worked out from the slope, while the snow and dead load parts stay zero.
    EXPECT_EQ(loads.CosSlope, 0.927183867f);
    EXPECT_EQ(loads.SnowCoefficient, 0.0f);
    EXPECT_EQ(loads.EffectiveSnowLoad, 0.0f);
    EXPECT_EQ(loads.NormativeSnow, 0.0f);
    EXPECT_EQ(loads.DesignRafter, 0.0f);
}

TEST(CollectLoads, GivenLoadsKeepTheDefaultCosine)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    EXPECT_EQ(LoadsFor(input).CosSlope, 0.866025448f);
}

TEST(CollectLoads, ZeroBattenSpacingIsADivisionByZero)
{
    TRafterInput input = DefaultInput();
    input.TextBattenSpacing = "0";
    ExpectCalcError([&] { LoadsFor(input); }, TErrorKind::ZeroDivide,
                    "Floating point division by zero");
}

TEST(CollectLoads, LoadsBeyondTheSingleRangeOverflow)
{
    TRafterInput input = DefaultInput();
    // 3e38 still fits a single, so the text converts; raised by a quarter at the default 30
    // degrees it would be 3.75e38, beyond the largest single.
    input.TextSnow = "3e38";
    ExpectCalcError([&] { LoadsFor(input); }, TErrorKind::Overflow, "Floating point overflow");
}

// Cosine is even, so -30 gives the same value as 30, but the coefficient stays 1 and the load
// stays 120.
TEST(CollectLoads, NegativeSlopeUsesThePositiveCosineWithoutTheSnowBand)
{
    TRafterInput input = DefaultInput();
    input.TextSlope = "-30";
    const TLoadSet loads = LoadsFor(input);
    EXPECT_EQ(loads.CosSlope, 0.866025448f);
    EXPECT_EQ(loads.SnowCoefficient, 1.0f);
    EXPECT_EQ(loads.EffectiveSnowLoad, 120.0f);
}

// Slope is kept as text because it goes through ParseInput; the other members are the exact
// singles expected for it.
struct TSlopeRow {
    const char *Slope;
    float SnowCoefficient;
    float EffectiveSnowLoad;
    float CosSlope;
    float NormativeLoad;
    float DesignLoad;
};

class CollectLoadsBySlope : public testing::TestWithParam<TSlopeRow>
{
};

TEST_P(CollectLoadsBySlope, AppliesTheSnowRuleTheBandAndTheCosineOfTheSlope)
{
    const TSlopeRow &row = GetParam();
    TRafterInput input = DefaultInput();
    input.TextSlope = row.Slope;
    const TLoadSet loads = LoadsFor(input);
    EXPECT_EQ(loads.SnowCoefficient, row.SnowCoefficient);
    EXPECT_EQ(loads.EffectiveSnowLoad, row.EffectiveSnowLoad);
    EXPECT_EQ(loads.CosSlope, row.CosSlope);
    EXPECT_EQ(loads.NormativeLoad, row.NormativeLoad);
    EXPECT_EQ(loads.DesignLoad, row.DesignLoad);
}

// The raised snow load of 150 applies from 20 to 30 degrees, both included; 19,9 and 30,1 show 120
// again. Above 25 the coefficient is (60 - slope) / 35, so 45 gives 15 / 35 = 0.4286. At 90 the
// cosine is tiny but not zero, because 3.141592 falls short of pi, so the loads become huge
// instead of dividing by zero.
INSTANTIATE_TEST_SUITE_P(
        Slopes, CollectLoadsBySlope,
        testing::Values(
                TSlopeRow{ "0", 1, 120, 1, 167.082855f, 255.791153f },
                // 19.9 stores as 19.8999996: just outside the snow band.
                TSlopeRow{ "19,9", 1, 120, 0.940288126f, 168.548706f, 257.403595f },
                TSlopeRow{ "20", 1, 150, 0.939692616f, 204.564270f, 315.020691f },
                TSlopeRow{ "25", 1, 150, 0.906307817f, 205.469116f, 316.016022f },
                TSlopeRow{ "25,5", 0.985714257f, 150, 0.902585328f, 203.002731f, 312.017273f },
                TSlopeRow{ "30", 0.857142866f, 150, 0.866025448f, 180.939514f, 276.176331f },
                TSlopeRow{ "30,1", 0.854285717f, 120, 0.865151465f, 149.697861f, 226.176224f },
                TSlopeRow{ "45", 0.428571433f, 120, 0.707106888f, 94.3583755f, 134.651367f },
                TSlopeRow{ "59,9", 0.00285709929f, 120, 0.501510918f, 46.4380569f, 51.2875710f },
                TSlopeRow{ "60", 0, 120, 0.500000179f, 46.1657028f, 50.7822723f },
                TSlopeRow{ "90", 0, 120, 3.2679489e-07f, 70634088, 77697496 }),
        [](const auto &info) {
            // GoogleTest accepts only letters, digits and underscores in parameter names, so
            // "19,9" becomes "Slope19_9".
            std::string name = info.param.Slope;
            for (char &c : name) {
                if (c == ',')
                    c = '_';
            }
            return "Slope" + name;
        });

TEST(SnowSlopeCoefficient, FallsFromOneAt25ToZeroAt60)
{
    EXPECT_EQ(SnowSlopeCoefficient(-40), 1.0f);
    EXPECT_EQ(SnowSlopeCoefficient(25), 1.0f);
    // The next single above 25 already gives the largest single below 1, so the fall starts right
    // after 25 without a jump.
    EXPECT_EQ(SnowSlopeCoefficient(std::nextafter(25.0f, 26.0f)), 0.99999994f);
    EXPECT_EQ(SnowSlopeCoefficient(42.5f), 0.5f);
    EXPECT_EQ(SnowSlopeCoefficient(60), 0.0f);
    // Far beyond 60 the result stays at zero instead of turning negative.
    EXPECT_EQ(SnowSlopeCoefficient(1e30f), 0.0f);
}

} // namespace
