#include "calc/CubicSolver.h"

#include "calc/Numbers.h"

#include <cmath>

// Every quantity is rounded to single where it is stored, and each formula keeps its operand
// order: the roots the beam takes are fixed to the last bit by these roundings. Keep as written.

namespace {

constexpr Extended kNinth = static_cast<Extended>(1.0 / 9);
constexpr Extended kFiftyFourth = static_cast<Extended>(1.0 / 54);
constexpr Extended kThird = static_cast<Extended>(1.0 / 3);
// Pi as a single, so that 2π/3 is 2.0943951606750488 rather than the double 2.0943951023931953.
constexpr Extended kPi = static_cast<Extended>(3.14159265358979323846f);
// The hyperbolic functions are built on 2.7183, not on Euler's number: a one-root answer is off
// the exact root by about 1e-5 relative, and the beam's deflections are computed with it.
constexpr Extended kExpBase = static_cast<Extended>(2.7183);

// The cubic normalised to x³ + a·x² + b·x + c and reduced to Q and R; the signs of S = Q³ − R²
// and of Q pick the branch.
struct TReduced {
    float A = 0;
    float Q = 0;
    float R = 0;
    float Q3 = 0; // Q·Q·Q as stored, which the three-root branch divides by
    float S = 0;
};

TReduced Reduce(float cubicCoef, float squareCoef, float linearCoef, float constantCoef)
{
    TReduced k;
    k.A = StoreSingle(Divide(squareCoef, cubicCoef));
    const float b = StoreSingle(Divide(linearCoef, cubicCoef));
    const float c = StoreSingle(Divide(constantCoef, cubicCoef));

    const Extended a = k.A;
    k.Q = StoreSingle((a * a - 3 * Extended(b)) * kNinth);
    k.R = StoreSingle((2 * a * a * a - 9 * a * b + 27 * Extended(c)) * kFiftyFourth);
    const float r2 = StoreSingle(Extended(k.R) * k.R);
    k.Q3 = StoreSingle(Extended(k.Q) * k.Q * k.Q);
    // S from the two stored powers, not from Q and R afresh.
    k.S = StoreSingle(Extended(k.Q3) - r2);
    return k;
}

// S > 0: three distinct real roots (Viète). 0 <= phi <= pi/3 puts them in the order smallest,
// largest, middle. The shift a/3 is rounded to single here, unlike in the other branches.
TCubicRoots ThreeRealRoots(const TReduced &k)
{
    const float phi = StoreSingle(ArcCos(Divide(k.R, Sqrt(k.Q3))) * kThird);
    const float shift = StoreSingle(k.A * kThird);
    const float m = StoreSingle(-2 * Sqrt(k.Q));
    const Extended twoThirdsPi = 2 * kPi * kThird;
    TCubicRoots roots;
    roots.Root1 = StoreSingle(m * std::cos(Extended(phi)) - shift);
    roots.Root2 = StoreSingle(m * std::cos(phi + twoThirdsPi) - shift);
    roots.Root3 = StoreSingle(m * std::cos(phi - twoThirdsPi) - shift);
    return roots;
}

// S < 0 and Q > 0: one real root, through the hyperbolic cosine. Q³ is raised afresh from the
// stored Q by the power function, not taken from Q3.
TCubicRoots OneRootThroughCosh(const TReduced &k)
{
    const float u = StoreSingle(Divide(std::fabs(Extended(k.R)), Sqrt(Power(k.Q, 3))));
    // Rounding can leave u a hair below 1 though s < 0; the root term is 0 there, not a fault.
    const Extended underRoot = Extended(u) * u - 1;
    float phi = StoreSingle(Ln(u + (underRoot > 0 ? Sqrt(underRoot) : 0)));
    phi = StoreSingle(phi * kThird);
    const Extended sign = k.R >= 0 ? 1 : -1;
    const float h = StoreSingle((Power(kExpBase, phi) + Power(kExpBase, -Extended(phi))) * 0.5);
    TCubicRoots roots; // Root2 and Root3 stay 0
    roots.Root1 = StoreSingle(Sqrt(k.Q) * (-2 * sign) * h - k.A * kThird);
    return roots;
}

// S < 0 and Q < 0: one real root, through the hyperbolic sine.
TCubicRoots OneRootThroughSinh(const TReduced &k)
{
    const float u = StoreSingle(Divide(k.R, Sqrt(Power(std::fabs(Extended(k.Q)), 3))));
    const Extended root = Sqrt(Extended(u) * u + 1);
    // ln(u + root) loses every digit to cancellation for a large negative u; asinh is odd, so
    // take it from -u there instead of failing on ln(0).
    const Extended sum = u + root;
    float phi = StoreSingle(sum > 0 ? Ln(sum) : -Ln(root - u));
    phi = StoreSingle(phi * kThird);
    const float h = StoreSingle((Power(kExpBase, phi) - Power(kExpBase, -Extended(phi))) * 0.5);
    TCubicRoots roots; // Root2 and Root3 stay 0
    roots.Root1 = StoreSingle(Sqrt(std::fabs(Extended(k.Q))) * -2 * h - k.A * kThird);
    return roots;
}

// S < 0 and Q = 0: the depressed cubic is t³ + 2R = 0, so its one real root is the cube root of
// -2R.
TCubicRoots OneRootOfAPureCube(const TReduced &k)
{
    TCubicRoots roots; // Root2 and Root3 stay 0
    roots.Root1 = StoreSingle(std::cbrt(-2 * Extended(k.R)) - k.A * kThird);
    return roots;
}

// S = 0: a single root and a double one.
TCubicRoots RepeatedRoot(const TReduced &k)
{
    const Extended cube = std::cbrt(Extended(k.R));
    TCubicRoots roots;
    roots.Root1 = StoreSingle(cube * -2 - k.A * kThird);
    roots.Root2 = StoreSingle(cube - k.A * kThird);
    roots.Root3 = roots.Root2;
    return roots;
}

} // namespace

void SolveCubic(float cubicCoef, float squareCoef, float linearCoef, float constantCoef,
                TCubicRoots &roots)
{
    const TReduced k = Reduce(cubicCoef, squareCoef, linearCoef, constantCoef);
    if (k.S > 0)
        roots = ThreeRealRoots(k);
    else if (k.S < 0 && k.Q > 0)
        roots = OneRootThroughCosh(k);
    else if (k.S < 0 && k.Q < 0)
        roots = OneRootThroughSinh(k);
    else if (k.S < 0)
        roots = OneRootOfAPureCube(k);
    else
        roots = RepeatedRoot(k);
}
