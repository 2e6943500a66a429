/*
 * Checks the parsed numbers against a constant table in which each row pairs a field with a
 * predicate and the wording of its refusal. FindDomainViolation walks the table from the top and
 * stops at the first row that refuses, so the row order decides which refusal is reported. The
 * predicates share one signature to fit the row's function pointer, though only the design-load
 * relation reads the parameters.
 */
#include "calc/InputDomain.h"

#include <algorithm>
#include <iterator>

namespace {

// Negating the comparison lets a NaN through as well as -0; the range predicates below, written
// directly, refuse a NaN.
bool IsNotNegative(float value, const TRafterParameters &)
{
    return !(value < 0.0f);
}

bool IsNotZero(float value, const TRafterParameters &)
{
    return value != 0.0f;
}

bool BelowRightAngle(float value, const TRafterParameters &)
{
    return value < 90.0f;
}

bool AtLeastOne(float value, const TRafterParameters &)
{
    return value >= 1.0f;
}

// Equal loads pass: with a normative load of 120, a design load of 120 is admitted and 119
// refused.
bool NotBelowNormative(float value, const TRafterParameters &parameters)
{
    return !(value < parameters.GivenNormativeLoad);
}

// What each field admits in full, so that whichever of its rules refuses says the whole of it.
// A field whose 0 ends the run in an error today is "больше 0"; one that completes with 0,
// "не меньше 0".
constexpr const char *kPositive = "больше 0";
constexpr const char *kNotNegative = "не меньше 0";
constexpr const char *kSlope = "от 0 до 90° (не включая 90°)";
constexpr const char *kSnowFactor = "не меньше 1";
constexpr const char *kGivenDesign = "не меньше нормативной нагрузки q(норм) = %1";

// A snow factor of -1 stops at its NotNegative row and 0.5 at its Range row, yet both give the
// same wording. Both rows of the given design load name ifGivenNormative, since their shared
// wording has a %1 to fill.
constexpr TDomainRow kRules[] = {
    { ifA, TDomainRule::NotNegative, IsNotNegative, kPositive, ifA },
    { ifB, TDomainRule::NotNegative, IsNotNegative, kPositive, ifB },
    { ifSlope, TDomainRule::NotNegative, IsNotNegative, kSlope, ifSlope },
    { ifSlope, TDomainRule::Range, BelowRightAngle, kSlope, ifSlope },
    { ifRafterWidth, TDomainRule::NotNegative, IsNotNegative, kPositive, ifRafterWidth },
    { ifRafterHeight, TDomainRule::NotNegative, IsNotNegative, kPositive, ifRafterHeight },
    { ifRafterSpacing, TDomainRule::NotNegative, IsNotNegative, kPositive, ifRafterSpacing },
    { ifRafterSpacing, TDomainRule::NotZero, IsNotZero, kPositive, ifRafterSpacing },
    { ifBattenWidth, TDomainRule::NotNegative, IsNotNegative, kNotNegative, ifBattenWidth },
    { ifBattenHeight, TDomainRule::NotNegative, IsNotNegative, kNotNegative, ifBattenHeight },
    { ifBattenSpacing, TDomainRule::NotNegative, IsNotNegative, kPositive, ifBattenSpacing },
    { ifRoofing, TDomainRule::NotNegative, IsNotNegative, kNotNegative, ifRoofing },
    { ifSnow, TDomainRule::NotNegative, IsNotNegative, kNotNegative, ifSnow },
    { ifSnowFactor, TDomainRule::NotNegative, IsNotNegative, kSnowFactor, ifSnowFactor },
    { ifSnowFactor, TDomainRule::Range, AtLeastOne, kSnowFactor, ifSnowFactor },
    { ifGivenDesign, TDomainRule::NotNegative, IsNotNegative, kGivenDesign, ifGivenNormative },
    { ifGivenDesign, TDomainRule::Relation, NotBelowNormative, kGivenDesign, ifGivenNormative },
    { ifGivenNormative, TDomainRule::NotNegative, IsNotNegative, kPositive, ifGivenNormative },
};

// The order must be strict, so a repeated pair of field and rule stops the build just as a
// misplaced row does.
consteval bool RulesInOrder()
{
    for (std::size_t i = 1; i < std::size(kRules); ++i) {
        const TDomainRow &before = kRules[i - 1];
        const TDomainRow &after = kRules[i];
        if (before.Field > after.Field
            || (before.Field == after.Field && before.Rule >= after.Rule))
            return false;
    }
    return true;
}
static_assert(RulesInOrder(), "rules by field, then by kind of rule");

} // namespace

std::span<const TDomainRow> DomainRules()
{
    return kRules;
}

std::optional<TDomainRow> FindDomainViolation(const TRafterParameters &parameters,
                                              std::span<const TInputField> skipped)
{
    for (const TDomainRow &row : kRules) {
        // The mode test has to come before the value is judged: in given-loads mode the unread
        // snow factor stays 0 and would break its rule of at least 1.
        if (!IsFieldRead(row.Field, parameters.UseGivenLoads)
            || std::find(skipped.begin(), skipped.end(), row.Field) != skipped.end())
            continue;
        const float value = parameters.*InputFieldRow(row.Field).Value;
        if (!row.Admits(value, parameters))
            return row;
    }
    return std::nullopt;
}
