#include "calc/CubicSolver.h"

#include "TestSupport.h"

#include <cmath>

namespace {

// Single coefficients and intermediates: about ten ulps of a chosen root of magnitude up to 10.
constexpr double kChosenRootTolerance = 1e-5;

// Nudging the constant of x³ − 3x + 2 by up to 1e-5 moves its root −2 by a ninth of the nudge.
constexpr double kNudgedRootTolerance = 1e-5;

struct TCubicRow {
    const char *Name;
    float Coefs[4];
    float Roots[3];
};

class SolveCubicGives : public testing::TestWithParam<TCubicRow>
{
};

TEST_P(SolveCubicGives, TheRootsInTheirOrder)
{
    const TCubicRow &row = GetParam();
    TCubicRoots roots;
    SolveCubic(row.Coefs[0], row.Coefs[1], row.Coefs[2], row.Coefs[3], roots);
    EXPECT_EQ(roots.Root1, row.Roots[0]);
    EXPECT_EQ(roots.Root2, row.Roots[1]);
    EXPECT_EQ(roots.Root3, row.Roots[2]);
}

INSTANTIATE_TEST_SUITE_P(
        Branches, SolveCubicGives,
        testing::Values(
                // Three distinct roots: smallest, largest, middle.
                TCubicRow{ "ThreeRootsSmallestLargestMiddle", { 1, -6, 11, -6 }, { 1, 3, 2 } },
                TCubicRow{ "ThreeRootsAfterNormalising", { 2, -12, 22, -12 }, { 1, 3, 2 } },
                // The middle root is not exactly 0: single-precision phi and pi.
                TCubicRow{ "ThreeRootsSymmetric",
                           { 1, 0, -3, 0 },
                           { -1.73205078f, 1.7320509f, 8.7422777e-08f } },
                // One real root through 2.7183 rather than e: 2.00001001, not 2.
                TCubicRow{ "OneRootHyperbolicCosine", { 1, -2, 1, -2 }, { 2.00001001f, 0, 0 } },
                TCubicRow{ "OneRootHyperbolicSine", { 1, 0, 1, -2 }, { 1.00000799f, 0, 0 } },
                TCubicRow{ "TripleRoot", { 1, -3, 3, -1 }, { 1, 1, 1 } },
                TCubicRow{ "CubeOfUnity", { 1, 0, 0, -1 }, { 1, 0, 0 } },
                TCubicRow{ "CubeWithShift", { 2, -6, 6, 14 }, { -1, 0, 0 } }),
        [](const auto &info) { return std::string(info.param.Name); });

TEST(SolveCubic, RepeatedRootWhenTheDiscriminantRoundsToZero)
{
    TCubicRoots roots;
    SolveCubic(1, -1, 0, 0, roots);
    EXPECT_EQ(roots.Root1, 1.0f);
    // The double root 0 comes out as the cube root of the stored R = −1/27 less a/3 = −1/3: not
    // exactly 0, the rounding of R shows.
    EXPECT_EQ(roots.Root2, -8.27842295e-10f);
    EXPECT_EQ(roots.Root3, roots.Root2);
}

// Built from chosen roots: (x - r1)(x - r2)(x - r3) expanded, each root recovered to a few ulps.
TEST(SolveCubic, RecoversChosenRoots)
{
    const double cases[][3] = { { -1.5, 0.25, 4 }, { 0.1, 0.2, 0.7 }, { -10, -3, 2 } };
    for (const auto &r : cases) {
        SCOPED_TRACE(testing::Message() << r[0] << ", " << r[1] << ", " << r[2]);
        const float square = float(-(r[0] + r[1] + r[2]));
        const float linear = float(r[0] * r[1] + r[0] * r[2] + r[1] * r[2]);
        const float constant = float(-r[0] * r[1] * r[2]);
        TCubicRoots roots;
        SolveCubic(1, square, linear, constant, roots);
        EXPECT_NEAR(roots.Root1, r[0], kChosenRootTolerance);
        EXPECT_NEAR(roots.Root2, r[2], kChosenRootTolerance);
        EXPECT_NEAR(roots.Root3, r[1], kChosenRootTolerance);
    }
}

TEST(SolveCubic, ZeroCubicCoefficientFailsAndWritesNothing)
{
    TCubicRoots roots{ 7, 8, 9 };
    ExpectCalcError([&] { SolveCubic(0, 5, 0, 1, roots); }, TErrorKind::ZeroDivide,
                    "Floating point division by zero");
    ExpectCalcError([&] { SolveCubic(0, 0, 0, 1, roots); }, TErrorKind::InvalidOp,
                    "Invalid floating point operation");
    EXPECT_EQ(roots.Root1, 7.0f);
    EXPECT_EQ(roots.Root2, 8.0f);
    EXPECT_EQ(roots.Root3, 9.0f);
}

TEST(SolveCubic, AnOverflowLeavesTheRootsAsTheyWere)
{
    TCubicRoots roots{ 7, 8, 9 };
    // a = 1e30 / 1e-30 is far beyond the single range.
    ExpectCalcError([&] { SolveCubic(1e-30f, 1e30f, 0, 1, roots); }, TErrorKind::Overflow,
                    "Floating point overflow");
    EXPECT_EQ(roots.Root1, 7.0f);
    EXPECT_EQ(roots.Root2, 8.0f);
    EXPECT_EQ(roots.Root3, 9.0f);
}

TEST(SolveCubic, OneRootBranchSurvivesItsDiscriminantRoundingToNegative)
{
    // x³ - 3x + 2 = (x - 1)²(x + 2): Q = 1, R = 1 exactly, S = 0, a repeated root. Nudging the
    // constant makes S a hair negative while u rounds to 1: the root term must be 0, not a fault.
    for (float constant = 2; constant < 2.00001f; constant = std::nextafter(constant, 3.0f)) {
        TCubicRoots roots;
        EXPECT_NO_THROW(SolveCubic(1, 0, -3, constant, roots)) << constant;
        EXPECT_NEAR(roots.Root1, -2, kNudgedRootTolerance) << constant;
    }
}

// x³ + 1e-6·x ∓ 1e9: Q is tiny and negative, so u = R/√|Q|³ is about ∓2.6e18. For the negative
// u, ln(u + √(u² + 1)) alone would be ln 0. The roots are ±1000; 2.7183 in place of e raises the
// hyperbolic sine of phi ≈ 14 by about 1e-4 relative.
TEST(SolveCubic, HyperbolicSineBranchHandlesAHugeArgumentOfEitherSign)
{
    TCubicRoots negativeU;
    SolveCubic(1, 0, 1e-6f, -1e9f, negativeU);
    EXPECT_EQ(negativeU.Root1, 1000.09698f);

    TCubicRoots positiveU;
    SolveCubic(1, 0, 1e-6f, 1e9f, positiveU);
    EXPECT_EQ(positiveU.Root1, -1000.09698f);
}

} // namespace
