#pragma once

// The real roots of CubicCoef·x³ + SquareCoef·x² + LinearCoef·x + ConstantCoef = 0 in closed form.

// Three roots as singles. A root the branch does not produce is 0.
struct TCubicRoots {
    float Root1 = 0;
    float Root2 = 0;
    float Root3 = 0;
};

// Writes the real roots into roots. With three distinct real roots Root1 is the smallest, Root2
// the largest and Root3 the middle one; with one real root it is Root1 and the others are 0; with
// a repeated root Root1 is the single root and Root2 = Root3 the double one.
// Throws ZeroDivide when cubicCoef is 0 and squareCoef is not, InvalidOp when both are 0, and
// Overflow when an intermediate single overflows; roots is left as it was on any failure.
void SolveCubic(float cubicCoef, float squareCoef, float linearCoef, float constantCoef,
                TCubicRoots &roots);
