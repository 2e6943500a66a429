#pragma once

#include "calc/CubicSolver.h"
#include "calc/Input.h"
#include "calc/Loads.h"
#include "calc/Numbers.h"

#include <string>

// The rafter as an inclined beam continuous over two spans: the support moment by the
// three-moment equation and, per span, the largest deflection where the curve has zero slope.
// Forces are in kilograms-force (kg); deflections come out as E·I·y in kg·m³.

// Millimetres in a metre: the governing span's length is stored in mm.
inline constexpr Extended kMillimetresPerMetre = 1000;

// The governing span's label as TBeamResult gives it, for the report; compare GoverningSpan.
inline constexpr const char *kSpanALabel = "(пролет А)";
inline constexpr const char *kSpanBLabel = "(пролет Б)";

// The deflection curve of one span; every number is a single.
struct TSpanCurve {
    float Length = 0;         // m, the span's inclined length L
    float SimpleReaction = 0; // kg, P = q·L/2 of the span taken as simply supported
    float SlopeConstant = 0;  // kg·m², C: E·I times the slope at the outer support
    float SquareCoef = 0;     // kg, x² coefficient of the zero-slope equation
    TCubicRoots Roots;        // m, roots of the zero-slope equation
    float ZeroSlopeX = 0;     // m, the abscissa of zero slope chosen among the roots
    float DeflectionEI = 0;   // kg·m³, E·I·y there; negative is along the load
};

// The two-span analysis; every number is a single.
struct TBeamResult {
    float LengthA = 0;                // m, inclined length of span A
    float LengthB = 0;                // m, inclined length of span B
    float NormativePerpLoad = 0;      // kg/m of rafter, perpendicular to it
    float DesignPerpLoad = 0;         // kg/m of rafter, perpendicular to it
    float DesignSupportMoment = 0;    // kg·m, hogging moment over the middle support
    float NormativeSupportMoment = 0; // kg·m
    TSpanCurve CurveA;
    TSpanCurve CurveB;
    float GoverningDeflectionEI = 0;           // kg·m³, of the governing span, signed
    float GoverningSpanMm = 0;                 // mm, inclined length of the governing span
    TBeamSpan GoverningSpan = TBeamSpan::None; // A or B once the second stage has run
    std::string GoverningSpanLabel; // "(пролет А)" or "(пролет Б)", the report's words for it
};

// The support moment (kg·m) of two spans of inclined lengths l1, l2 (m) under a uniform
// perpendicular load q (kg/m): (l1³ + l2³)·q / ((l1 + l2)·8). Throws InvalidOp when both
// lengths are 0.
float SupportMoment(float l1, float l2, float q);

// E·I·y (kg·m³) at the abscissa x (m, from the span's outer support) of a span of length l (m)
// with simple reaction p (kg), load q (kg/m), support moment m (kg·m) and slope constant c (kg·m²):
// p·x³/6 − q·x⁴/24 − m·x³/(6·l) + c·x, unrounded. With the span's own stored values it gives its
// DeflectionEI bit for bit once stored. Throws ZeroDivide or InvalidOp for l = 0.
Extended DeflectionAt(Extended x, Extended p, Extended q, Extended m, Extended l, Extended c);

// m: how far short of the middle support a zero-slope root must lie to count as inside the span;
// a root closer than that is the support itself.
inline constexpr Extended kSupportMargin = static_cast<Extended>(0.001);

// The zero-slope point among the roots of a span of length l (m): the first strictly inside the
// span and more than kSupportMargin short of the middle support, in the solver's order (a root
// closer than that is the support itself, where equal spans put one); 0 when there is none.
float ZeroSlopeRoot(const TCubicRoots &roots, Extended l);

// The deflection curve of one span of length l (m) under the load q (kg/m) and the support
// moment m (kg·m) at its inner end. Throws InvalidOp for a length of 0, and for q = 0 (the
// zero-slope equation has no cubic term then). An error carries the step of the curve it failed
// in (SpanReaction, SpanSlopeConstant, SpanZeroSlope or SpanDeflection); the stages below add
// the span, and every stage marks each stored value's own step (see TCalcStep).
TSpanCurve AnalyseSpan(float length, float q, float m);

// First stage: the inclined lengths, the perpendicular loads and the design support moment.
TBeamResult AnalyseBeamStrength(const TRafterParameters &parameters, const TLoadSet &loads);

// Second stage, on the result of the first: the normative support moment, both span curves and
// the governing span (span A unless span B's deflection is strictly larger in magnitude).
TBeamResult AnalyseBeamDeflection(const TBeamResult &strength);

// Both stages in turn.
TBeamResult AnalyseBeam(const TRafterParameters &parameters, const TLoadSet &loads);
