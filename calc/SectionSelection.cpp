#include "calc/SectionSelection.h"

#include "calc/Conversions.h"
#include "calc/Report.h"
#include "calc/SectionCheck.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// GOST 24454-80 "Пиломатериалы хвойных пород. Размеры" (softwood sawn timber, sizes), the table
// of nominal thicknesses and widths, from the thickness of 40 mm on: each thickness takes a run
// of the width series 75, 100, ..., 275 mm.
struct TThicknessRow {
    std::int32_t ThicknessMm;
    std::int32_t FirstWidthMm;
    std::int32_t LastWidthMm;
};

constexpr std::int32_t kWidthStepMm = 25;

constexpr TThicknessRow kSawnTimberTable[] = {
    { 40, 75, 275 },   { 44, 75, 275 },   { 50, 75, 275 },   { 60, 75, 275 },
    { 75, 75, 275 },   { 100, 100, 275 }, { 125, 125, 250 }, { 150, 150, 250 },
    { 175, 175, 250 }, { 200, 200, 250 }, { 250, 250, 250 },
};

constexpr std::size_t CountSections()
{
    std::size_t count = 0;
    for (const TThicknessRow &row : kSawnTimberTable)
        count += static_cast<std::size_t>((row.LastWidthMm - row.FirstWidthMm) / kWidthStepMm + 1);
    return count;
}

// The thickness is the section's width b: the boards stand on edge.
constexpr auto kStandardSections = [] {
    std::array<TSectionSize, CountSections()> sections{};
    std::size_t next = 0;
    for (const TThicknessRow &row : kSawnTimberTable) {
        for (std::int32_t width = row.FirstWidthMm; width <= row.LastWidthMm; width += kWidthStepMm)
            sections[next++] = TSectionSize{ row.ThicknessMm, width };
    }
    return sections;
}();

static_assert(kStandardSections.size() == 72);

constexpr Extended kSquareMmPerSquareCm = 100;
constexpr Extended kPerCent = 100;

// Area by the exact integer product, so that equal areas tie exactly; on a tie the deeper
// section first (it carries more for the same wood), then the thinner.
bool ComesBefore(const TSectionSize &a, const TSectionSize &b)
{
    const long long areaA = static_cast<long long>(a.WidthMm) * a.HeightMm;
    const long long areaB = static_cast<long long>(b.WidthMm) * b.HeightMm;
    if (areaA != areaB)
        return areaA < areaB;
    if (a.HeightMm != b.HeightMm)
        return a.HeightMm > b.HeightMm;
    return a.WidthMm < b.WidthMm;
}

// A zero limit leaves the share undefined rather than failing the selection: the run itself
// completed, and its report shows that limit as it is.
std::optional<Extended> Percentage(Extended value, Extended limit)
{
    if (limit == 0)
        return std::nullopt;
    return Divide(value, limit) * kPerCent;
}

bool Admits(TThicknessRule rule, std::int32_t thicknessMm, const TSectionSize &size)
{
    switch (rule) {
    case TThicknessRule::Any:
        return true;
    case TThicknessRule::Equal:
        return size.WidthMm == thicknessMm;
    case TThicknessRule::AtLeast:
        return size.WidthMm >= thicknessMm;
    }
    return false;
}

void WriteSection(TRafterInput &input, TSectionSize size)
{
    input.TextRafterWidth = std::to_string(size.WidthMm);
    input.TextRafterHeight = std::to_string(size.HeightMm);
}

void Complete(TSectionCandidate &candidate, TCalculationResults &&results)
{
    const TSectionCheck &check = results.Check;
    candidate.Completed = true;
    candidate.Failed = FailedChecks(check);
    candidate.Passes = candidate.Failed.Empty();
    candidate.StrengthUtilisationPercent = Percentage(check.Stress, check.DesignResistance);
    candidate.DeflectionUtilisationPercent = Percentage(check.DeflectionMm,
                                                        check.AllowableDeflectionMm);
    candidate.StrengthOverloadPercent = OverloadPercent(check, results.Beam);
    candidate.Results = std::move(results);
}

bool SameError(const TSectionCandidate &a, const TSectionCandidate &b)
{
    return a.FailureKind == b.FailureKind && a.FailureMessage == b.FailureMessage;
}

} // namespace

std::span<const TSectionSize> StandardSawnSections()
{
    return kStandardSections;
}

TRafterInput WithSection(const TRafterInput &input, TSectionSize size)
{
    TRafterInput withSection = input;
    WriteSection(withSection, size);
    return withSection;
}

TSectionSelection SelectSection(const TRafterInput &input, char decimalSeparator,
                                std::span<const TSectionSize> candidates)
{
    std::vector<TSectionSize> order(candidates.begin(), candidates.end());
    std::stable_sort(order.begin(), order.end(), ComesBefore);

    TSectionSelection selection;
    selection.Candidates.reserve(order.size());
    TRafterInput trial = input;
    for (const TSectionSize size : order) {
        WriteSection(trial, size);
        TSectionCandidate candidate;
        candidate.Size = size;
        candidate.AreaCm2 = AtStep(TCalcStep::SectionArea, [&] {
            return StoreSingle(
                    Divide(Extended(size.WidthMm) * size.HeightMm, kSquareMmPerSquareCm));
        });
        // A size without width has no proportion; its run says what is wrong with it.
        if (size.WidthMm != 0)
            candidate.HeightToWidth = StoreSingle(Divide(Extended(size.HeightMm), size.WidthMm));
        try {
            TCalculationOutcome outcome = RunCalculation(trial, decimalSeparator);
            // The candidate's texts are never empty: the missing text is one that every
            // candidate shares, and it ends the selection at the first run.
            if (!outcome.Completed) {
                selection.FieldMessage = std::move(outcome.FieldMessage);
                selection.FocusField = outcome.FocusField;
                return selection;
            }
            Complete(candidate, std::move(outcome.Results));
        } catch (const ECalcError &error) {
            // The candidate's texts are whole numbers and always convert: a text that does not
            // is another one, the same for every candidate.
            if (error.Kind() == TErrorKind::ConvertError)
                throw;
            candidate.FailureKind = error.Kind();
            candidate.FailureMessage = error.Message();
            candidate.FailureCause = error.Cause();
        }
        selection.Candidates.push_back(std::move(candidate));
    }

    const auto &listed = selection.Candidates;
    const bool everyOneFailedAlike = !listed.empty()
            && std::all_of(listed.begin(), listed.end(), [&](const TSectionCandidate &c) {
                   return !c.Completed && SameError(c, listed.front());
               });
    if (everyOneFailedAlike)
        throw ECalcError(listed.front().FailureKind, listed.front().FailureMessage,
                         listed.front().FailureCause);

    const auto lightest = std::find_if(listed.begin(), listed.end(),
                                       [](const TSectionCandidate &c) { return c.Passes; });
    if (lightest != listed.end())
        selection.LightestPassing = static_cast<std::size_t>(lightest - listed.begin());
    selection.Completed = true;
    return selection;
}

std::optional<std::int32_t> ReadBoardThickness(const std::string &textRafterWidth)
{
    try {
        const std::int32_t thickness = StrToInt(textRafterWidth);
        if (thickness > 0)
            return thickness;
    } catch (const ECalcError &) {
        // Not a whole number: the rules that compare with it are not offered.
    }
    return std::nullopt;
}

TThicknessFilter FilterByThickness(const TSectionSelection &selection, TThicknessRule rule,
                                   std::int32_t thicknessMm)
{
    TThicknessFilter filter;
    if (!selection.Completed)
        return filter;
    for (std::size_t index = 0; index < selection.Candidates.size(); ++index) {
        const TSectionCandidate &candidate = selection.Candidates[index];
        if (!Admits(rule, thicknessMm, candidate.Size))
            continue;
        filter.Admitted.push_back(index);
        // The candidates stand lightest first, so the first admitted one that passes is the
        // lightest.
        if (candidate.Passes && !filter.LightestPassing)
            filter.LightestPassing = index;
    }
    return filter;
}
