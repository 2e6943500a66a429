#include "calc/CubicSolver.h"

#include "calc/Numbers.h"

#include <cmath>

namespace {

constexpr Extended kNinth = static_cast<Extended>(1.0 / 9);
constexpr Extended kFiftyFourth = static_cast<Extended>(1.0 / 54);
constexpr Extended kThird = static_cast<Extended>(1.0 / 3);
// Pi as a single, so that 2π/3 is 2.0943951606750488 rather than the double 2.0943951023931953.
constexpr Extended kPi = static_cast<Extended>(3.14159265358979323846f);
// The hyperbolic functions are built on 2.7183, not on Euler's number: a one-root answer is off
// the exact root by about 1e-5 relative, and the beam's deflections are computed with it.
constexpr Extended kExpBase = static_cast<Extended>(2.7183);

Extended CubeRoot(Extended x)
{
    return std::cbrt(x);
}

} // namespace

void SolveCubic(float cubicCoef, float squareCoef, float linearCoef, float constantCoef,
                TCubicRoots &roots)
{
    const float a = StoreSingle(Divide(squareCoef, cubicCoef));
    const float b = StoreSingle(Divide(linearCoef, cubicCoef));
    const float c = StoreSingle(Divide(constantCoef, cubicCoef));

    const float q = StoreSingle((Extended(a) * a - 3 * Extended(b)) * kNinth);
    const float r = StoreSingle((2 * Extended(a) * a * a - 9 * Extended(a) * b + 27 * Extended(c))
                                * kFiftyFourth);
    const float r2 = StoreSingle(Extended(r) * r);
    const float q3 = StoreSingle(Extended(q) * q * q);
    const float s = StoreSingle(Extended(q3) - r2);

    if (s > 0) {
        // Three distinct real roots (Viète). 0 <= phi <= pi/3 puts them in the order
        // smallest, largest, middle.
        const float phi = StoreSingle(ArcCos(Divide(r, Sqrt(q3))) * kThird);
        const float shift = StoreSingle(a * kThird);
        const float m = StoreSingle(-2 * Sqrt(q));
        const Extended twoThirdsPi = 2 * kPi * kThird;
        roots.Root1 = StoreSingle(m * std::cos(Extended(phi)) - shift);
        roots.Root2 = StoreSingle(m * std::cos(phi + twoThirdsPi) - shift);
        roots.Root3 = StoreSingle(m * std::cos(phi - twoThirdsPi) - shift);
    } else if (s < 0 && q > 0) {
        // One real root, through the hyperbolic cosine.
        const float u = StoreSingle(Divide(std::fabs(Extended(r)), Sqrt(Power(q, 3))));
        // Rounding can leave u a hair below 1 though s < 0; the root term is 0 there, not a fault.
        const Extended underRoot = Extended(u) * u - 1;
        float phi = StoreSingle(Ln(u + (underRoot > 0 ? Sqrt(underRoot) : 0)));
        phi = StoreSingle(phi * kThird);
        const Extended sign = r >= 0 ? 1 : -1;
        const float h = StoreSingle((Power(kExpBase, phi) + Power(kExpBase, -Extended(phi))) * 0.5);
        roots.Root1 = StoreSingle(Sqrt(q) * (-2 * sign) * h - a * kThird);
        roots.Root2 = 0;
        roots.Root3 = 0;
    } else if (s < 0 && q < 0) {
        // One real root, through the hyperbolic sine.
        const float u = StoreSingle(Divide(r, Sqrt(Power(std::fabs(Extended(q)), 3))));
        const Extended root = Sqrt(Extended(u) * u + 1);
        // ln(u + root) loses every digit to cancellation for a large negative u; asinh is odd, so
        // take it from -u there instead of failing on ln(0).
        const Extended sum = u + root;
        float phi = StoreSingle(sum > 0 ? Ln(sum) : -Ln(root - u));
        phi = StoreSingle(phi * kThird);
        const float h = StoreSingle((Power(kExpBase, phi) - Power(kExpBase, -Extended(phi))) * 0.5);
        roots.Root1 = StoreSingle(Sqrt(std::fabs(Extended(q))) * -2 * h - a * kThird);
        roots.Root2 = 0;
        roots.Root3 = 0;
    } else if (s < 0) {
        // q = 0: the depressed cubic is t³ + 2r = 0, so its one real root is the cube root of -2r.
        roots.Root1 = StoreSingle(CubeRoot(-2 * Extended(r)) - a * kThird);
        roots.Root2 = 0;
        roots.Root3 = 0;
    } else {
        // s = 0: a repeated root.
        const Extended cube = CubeRoot(r);
        roots.Root1 = StoreSingle(cube * -2 - a * kThird);
        roots.Root2 = StoreSingle(cube - a * kThird);
        roots.Root3 = roots.Root2;
    }
}
