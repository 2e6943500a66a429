#pragma once

#include "calc/Input.h"
#include "calc/Numbers.h"

// The uniform loads on one rafter, per metre of horizontal projection, and the cosine of the slope.

// The load factor γf of the dead loads (the rafter, the battens and the roofing), as the double
// nearest 1.1, not the exact decimal. The snow's is the one typed.
inline constexpr Extended kDeadLoadFactor = static_cast<Extended>(1.1);

// The density of the rafter and the battens alike, kg/m3.
inline constexpr Extended kTimberDensity = 600;

// The slope rule of the snow-load code: the coefficient is 1 up to 25°, 0 from 60°, linear
// between (1/35 per degree).
inline constexpr float kSnowFullUpTo = 25; // degrees
inline constexpr float kSnowNoneFrom = 60; // degrees
// The uneven-snow variant of the snow-load code for slopes of 20° to 30°: the more loaded side
// carries 1.25 times the snow load.
inline constexpr float kSnowBandFrom = 20; // degrees, included
inline constexpr float kSnowBandTo = 30;   // degrees, included
inline constexpr float kSnowBandFactor = 1.25f;

// The slope's degree-to-radian factor and the degrees it is divided by (see SlopeCosine).
inline constexpr Extended kAngleFactor = static_cast<Extended>(3.141592);
inline constexpr int kDegreesPerHalfTurn = 180;

// The cosine of a slope in degrees as the loads take it, before it is stored: the degree-to-radian
// factor is 3.141592 (not pi) over 180, both as doubles, and the angle is rounded to a double
// before its cosine is taken; with it cos 30 degrees stores as 0.866025448 rather than 0.866025388.
Extended SlopeCosine(Extended slopeDeg);

// Every number is a single; a field the mode does not fill stays zero.
struct TLoadSet {
    float CosSlope = 0;          // cosine of the slope, both modes
    float SnowCoefficient = 0;   // snow coefficient by slope
    float EffectiveSnowLoad = 0; // kg/m2, snow load after the snow band factor
    float NormativeRafter = 0;   // kg/m, own weight of the rafter
    float NormativeBattens = 0;  // kg/m, battens carried by one rafter
    float NormativeRoofing = 0;  // kg/m, roofing carried by one rafter
    float NormativeSnow = 0;     // kg/m, snow carried by one rafter
    float NormativeLoad = 0;     // kg/m, total normative load, both modes
    float DesignRafter = 0;      // kg/m
    float DesignBattens = 0;     // kg/m
    float DesignRoofing = 0;     // kg/m
    float DesignSnow = 0;        // kg/m
    float DesignLoad = 0;        // kg/m, total design load, both modes
};

// The snow coefficient for a slope in degrees: 1 up to 25 degrees, falling linearly to 0 at 60
// degrees and 0 beyond. Cannot fail.
float SnowSlopeCoefficient(float slopeDeg);

// Collects the loads. In given-loads mode the typed loads pass through unchanged; otherwise the
// rafter, battens, roofing and snow are added up, normative and design. Throws ZeroDivide for a
// batten spacing of 0 (computed-loads mode only) and Overflow for a load beyond the single range,
// each marked with the step of the load it failed in (see TCalcStep).
TLoadSet CollectLoads(const TRafterParameters &parameters);
