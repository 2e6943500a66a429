#pragma once

#include "calc/BeamAnalysis.h"
#include "calc/Numbers.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

// The rectangular timber section against the beam results: bending over the middle support and
// the largest span deflection. Fixed assumptions: kmod 0.8, E 6800 MPa (8500 with kmod), limit
// span/200; 1 kg·m is taken as 10 N·m.

// The work-condition coefficient kmod and the modulus of elasticity with it (8500 MPa × kmod).
inline constexpr Extended kModification = static_cast<Extended>(0.8);
inline constexpr Extended kElasticModulus = 6800; // MPa

// 1 kg·m is taken as 10 N·m: the moment in kg·m over W in cm3, times this, is MPa.
inline constexpr Extended kStressPerMoment = 10;
// E·I·y in kg·m³ over E in MPa and I in cm4, times this, is the deflection in mm.
inline constexpr Extended kMmPerEIUnit = 1000000;

// mm3 → cm3, as a multiplier.
inline constexpr Extended kCubicMmToCm = static_cast<Extended>(0.001);

// b·h²/6 in whole mm3, the fraction dropped, for a section b × h in whole mm: formed exactly (128
// bits hold it for every pair of 32-bit sizes) and divided with truncation.
inline __int128 SectionModulusMm3(std::int32_t widthMm, std::int32_t heightMm)
{
    return __int128(widthMm) * heightMm * heightMm / 6;
}

// The allowable deflection is the span over kDeflectionLimitDivisor (L/200); the check and the
// diagrams take it as the span times kDeflectionLimit, the double nearest 1/200.
inline constexpr int kDeflectionLimitDivisor = 200;
inline constexpr Extended kDeflectionLimit = static_cast<Extended>(1.0 / kDeflectionLimitDivisor);
static_assert(kDeflectionLimit == static_cast<Extended>(0.005), "the limit's factor is 0.005");

// The rows of the timber code's table of bending resistances, by the section's size (mm).
enum class TResistanceRowKind {
    WideAndDeep, // b > 130, 130 <= h <= 500
    Medium,      // 110 <= b <= 130, 110 <= h <= 500
    Other,
};

// The row of the table a section b × h (mm) takes: the first whose sizes hold.
TResistanceRowKind ResistanceRowOf(std::int32_t widthMm, std::int32_t heightMm);

struct TSectionCheck {
    std::int32_t WidthMm = 0;           // b, whole mm
    std::int32_t HeightMm = 0;          // h, whole mm
    float Inertia = 0;                  // cm4, b·h³/12
    float SectionModulus = 0;           // cm3, b·h²/6 with the fraction of a mm3 dropped
    float TableResistance = 0;          // MPa, by grade and size
    float DesignResistance = 0;         // MPa, fmd = TableResistance × kmod
    float Stress = 0;                   // MPa, from the design support moment
    bool StrengthOk = false;            // Stress strictly below DesignResistance
    float Reserve = 0;                  // (fmd − Stress) / Stress, only when StrengthOk
    Extended BearingCapacity = 0;       // kg·m, fmd × W / 10, never rounded to single
    float DeflectionMm = 0;             // mm, of the governing span, never negative
    Extended AllowableDeflectionMm = 0; // mm, span/200, never rounded to single
    bool DeflectionOk = false;          // AllowableDeflectionMm strictly above DeflectionMm
};

// Reads the width, then the height, as whole millimetres and fills WidthMm, HeightMm, Inertia
// and SectionModulus. Throws ConvertError "'<text>' is not a valid integer value" naming the first
// text that is not a whole number, at the step ReadWholeMillimetres with the field ifRafterWidth
// or ifRafterHeight.
TSectionCheck ReadSectionSize(const std::string &textRafterWidth,
                              const std::string &textRafterHeight);

// The bending resistance in MPa for the grade "1", "2" or "3" and the section b × h (mm);
// 0 for any other grade text.
float BendingResistance(const std::string &gradeText, std::int32_t widthMm, std::int32_t heightMm);

// The deflection in mm of E·I·y = deflectionEI (kg·m³) for a section of inertia (cm4), with the
// sign of deflectionEI for a positive inertia, rounded as the check rounds its deflection: the
// quotient to double, then to single. Throws ZeroDivide or InvalidOp for a zero inertia and
// Overflow beyond the single range.
float DeflectionToMm(float deflectionEI, float inertia);

// The strength half of CheckSection: TableResistance, Stress, DesignResistance and StrengthOk
// from size and the design support moment (kg·m), computed as CheckSection computes them (which
// calls it), so that its verdict is the report's. Throws as CheckSection does for these values.
TSectionCheck CheckStrength(const TSectionCheck &size, const std::string &gradeText,
                            float designSupportMoment);

// The checks of the section. Every verdict on a section (the run's, the safe ranges', the
// section selection's, morvalet-check's exit code) and every view naming a failed check walks
// kSectionChecks, so a new check is an enumerator here, its entry in the list, its verdict in
// CheckPasses and its words in run/QuantityWording.
enum class TSectionCheckKind {
    Strength,   // StrengthOk
    Deflection, // DeflectionOk
};

// In the order the views name them.
inline constexpr std::array kSectionChecks{
    TSectionCheckKind::Strength,
    TSectionCheckKind::Deflection,
};

// The verdict of kind in a completed check.
bool CheckPasses(const TSectionCheck &check, TSectionCheckKind kind);

// A set of checks, those a section fails.
class TFailedChecks
{
public:
    constexpr TFailedChecks() = default;

    constexpr void Add(TSectionCheckKind kind) { mask_ |= Bit(kind); }
    constexpr bool Has(TSectionCheckKind kind) const { return (mask_ & Bit(kind)) != 0; }
    constexpr bool Empty() const { return mask_ == 0; }
    // How many checks the set holds.
    constexpr int Count() const
    {
        int count = 0;
        for (const TSectionCheckKind kind : kSectionChecks)
            count += Has(kind) ? 1 : 0;
        return count;
    }

    friend constexpr bool operator==(TFailedChecks, TFailedChecks) = default;

private:
    static constexpr unsigned Bit(TSectionCheckKind kind)
    {
        return 1U << static_cast<unsigned>(kind);
    }

    unsigned mask_ = 0;
};

// The set of the kinds given: FailedChecksOf({ TSectionCheckKind::Strength }).
constexpr TFailedChecks FailedChecksOf(std::initializer_list<TSectionCheckKind> kinds)
{
    TFailedChecks failed;
    for (const TSectionCheckKind kind : kinds)
        failed.Add(kind);
    return failed;
}

// The set of every check of kSectionChecks.
constexpr TFailedChecks AllSectionChecks()
{
    TFailedChecks all;
    for (const TSectionCheckKind kind : kSectionChecks)
        all.Add(kind);
    return all;
}

// The checks of kSectionChecks that a completed check fails.
TFailedChecks FailedChecks(const TSectionCheck &check);

// Whether the section passes: no check of a completed check fails.
inline bool SectionPasses(const TSectionCheck &check)
{
    return FailedChecks(check).Empty();
}

// Completes the check from the design support moment and the governing deflection of beam.
// Throws ZeroDivide or InvalidOp for a zero Inertia, a zero SectionModulus or (when it passes) a
// zero Stress, and Overflow when a stored value leaves the single range (a tiny Inertia or
// SectionModulus under a large deflection or moment).
TSectionCheck CheckSection(const TSectionCheck &size, const std::string &gradeText,
                           const TBeamResult &beam);
