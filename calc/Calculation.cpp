#include "calc/Calculation.h"

#include "calc/BeamAnalysis.h"
#include "calc/Loads.h"
#include "calc/SectionCheck.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// An overflow is laid to the inputs of its step that are far out of scale: a magnitude of a
// million or more in working units (m, kg/m2, kg/m, degrees), which no roof comes near, or, for
// a spacing that divides, a millionth of a metre or less.
constexpr float kOutOfScale = 1e6f;
constexpr float kTinyDivisor = 1e-6f;
// A cosine below this (a slope within about 0.06° of vertical) makes every length along the
// rafter and every curve of it out of scale: the slope is then the cause.
constexpr float kNearlyVerticalCos = 1e-3f;

// The records a run has made by the time it fails; a step reads only those made before it.
struct TRunSoFar {
    const TRafterParameters &Parameters;
    const TLoadSet &Loads;
    const TBeamResult &Strength;
    const TSectionCheck &Size;
    const TBeamResult &Beam;
};

float ValueOf(const TRafterParameters &p, TInputField field)
{
    return p.*InputFieldRow(field).Value;
}

// The fields the loads of one kind come from, in the mode of p.
std::vector<TInputField> LoadFields(const TRafterParameters &p, bool design)
{
    if (p.UseGivenLoads)
        return { design ? ifGivenDesign : ifGivenNormative };
    std::vector<TInputField> fields = { ifRafterWidth, ifRafterHeight, ifRafterSpacing,
                                        ifBattenWidth, ifBattenHeight, ifBattenSpacing,
                                        ifRoofing,     ifSnow };
    if (design)
        fields.push_back(ifSnowFactor);
    return fields;
}

std::vector<TInputField> Concat(std::initializer_list<TInputField> first,
                                const std::vector<TInputField> &rest)
{
    std::vector<TInputField> all(first);
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

// The inputs a step's formula is fed from, directly or through earlier steps.
std::vector<TInputField> OperandFields(TCalcStep step, const TRafterParameters &p)
{
    using enum TCalcStep;
    switch (step) {
    case EffectiveSnowLoad:
        return { ifSnow };
    case NormativeRafter:
    case DesignRafter:
        return { ifRafterWidth, ifRafterHeight };
    case NormativeBattens:
    case DesignBattens:
        return { ifRafterSpacing, ifBattenWidth, ifBattenHeight, ifBattenSpacing };
    case NormativeRoofing:
    case DesignRoofing:
        return { ifRafterSpacing, ifRoofing };
    case NormativeSnow:
        return { ifRafterSpacing, ifSnow };
    case DesignSnow:
        return { ifRafterSpacing, ifSnow, ifSnowFactor };
    case NormativeLoad:
    case NormativePerpLoad:
        return LoadFields(p, false);
    case DesignLoad:
    case DesignPerpLoad:
        return LoadFields(p, true);
    case InclinedLengthA:
        return { ifA };
    case InclinedLengthB:
        return { ifB };
    case GoverningSpanLength:
        return { ifA, ifB };
    case DesignSupportMoment:
    case Stress:
    case Reserve:
        return Concat({ ifA, ifB }, LoadFields(p, true));
    case NormativeSupportMoment:
    case SpanReaction:
    case SpanSlopeConstant:
    case SpanZeroSlope:
    case SpanDeflection:
    case DeflectionMm:
        return Concat({ ifA, ifB }, LoadFields(p, false));
    default:
        return {};
    }
}

// Whether the step's numbers pass through the cosine of the slope: a length along the rafter, a
// load across it or a curve of it, all made once the loads (and the cosine) are collected.
bool FollowsTheCosine(TCalcStep step)
{
    return step >= TCalcStep::InclinedLengthA && step != TCalcStep::ReadWholeMillimetres
            && step != TCalcStep::SectionInertia && step != TCalcStep::SectionModulus
            && step != TCalcStep::DesignResistance && step != TCalcStep::SectionArea
            && step != TCalcStep::Diagrams;
}

bool IsOutOfScale(TInputField field, float value)
{
    const float size = std::fabs(value);
    if (field == ifBattenSpacing && size > 0 && size <= kTinyDivisor)
        return true;
    return size >= kOutOfScale;
}

// The fields among an overflowing step's inputs that are out of scale, and the slope when the
// rafter stands nearly vertical.
std::vector<TInputField> OverflowFields(TCalcStep step, const TRunSoFar &run)
{
    std::vector<TInputField> fields;
    if (FollowsTheCosine(step) && std::fabs(run.Loads.CosSlope) < kNearlyVerticalCos)
        fields.push_back(ifSlope);
    for (const TInputField field : OperandFields(step, run.Parameters)) {
        if (IsOutOfScale(field, ValueOf(run.Parameters, field)))
            fields.push_back(field);
    }
    return fields;
}

// The zero a division met, laid to the inputs that make it zero; empty when no input alone does.
std::vector<TInputField> ZeroFields(const TErrorCause &cause, const TRunSoFar &run)
{
    const TRafterParameters &p = run.Parameters;
    using enum TCalcStep;
    switch (cause.Step) {
    case NormativeBattens:
        // The battens per metre: one over the spacing.
        if (p.BattenSpacing == 0)
            return { ifBattenSpacing };
        break;
    case DesignSupportMoment:
        // Over (LA + LB)·8: the spans cancel, both 0 or one the other's negative.
        if (Extended(p.SpanA) + p.SpanB == 0)
            return { ifA, ifB };
        break;
    case SpanSlopeConstant:
    case SpanZeroSlope: {
        // Over the span's length, then over the load's cubic coefficient.
        const bool spanA = cause.Span == TBeamSpan::A;
        if ((spanA ? run.Strength.LengthA : run.Strength.LengthB) == 0)
            return { spanA ? ifA : ifB };
        if (run.Strength.NormativePerpLoad == 0 && p.UseGivenLoads)
            return { ifGivenNormative };
        break;
    }
    case DeflectionMm:
    case Stress: {
        // Over I, then over W: a zero size, or b·h² below 6 mm3 with W rounded down to 0.
        std::vector<TInputField> fields;
        if (run.Size.WidthMm == 0)
            fields.push_back(ifRafterWidth);
        if (run.Size.HeightMm == 0)
            fields.push_back(ifRafterHeight);
        const float divisor = cause.Step == DeflectionMm ? run.Size.Inertia
                                                         : run.Size.SectionModulus;
        if (fields.empty() && divisor == 0)
            fields = { ifRafterWidth, ifRafterHeight };
        return fields;
    }
    case Reserve:
        // Over the stress, 0 when the support moment is: no design load.
        if (run.Strength.DesignSupportMoment == 0 && p.UseGivenLoads)
            return { ifGivenDesign };
        break;
    default:
        break;
    }
    return {};
}

void JudgeFields(ECalcError &error, const TRunSoFar &run)
{
    const TErrorCause &cause = error.Cause();
    // A reading names its own text; a step before the conversion completed has nothing to judge.
    if (!cause.Fields.empty() || cause.Step == TCalcStep::Unknown
        || cause.Step == TCalcStep::ReadNumber || cause.Step == TCalcStep::ReadWholeMillimetres)
        return;
    std::vector<TInputField> fields = error.Kind() == TErrorKind::Overflow
            ? OverflowFields(cause.Step, run)
            : ZeroFields(cause, run);
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    error.MarkFields(std::move(fields));
}

} // namespace

TStagedCalculation::TStagedCalculation(const TRafterInput &input, char decimalSeparator,
                                       TCalculationResults &results)
    : input_(input), separator_(decimalSeparator), results_(results)
{ }

void TStagedCalculation::Run(TCalcStage stage)
{
    switch (stage) {
    case TCalcStage::Read:
        results_.Parameters = ParseInput(input_, separator_);
        break;
    case TCalcStage::Loads:
        results_.Loads = CollectLoads(results_.Parameters);
        break;
    case TCalcStage::Strength:
        strength_ = AnalyseBeamStrength(results_.Parameters, results_.Loads);
        break;
    case TCalcStage::Size:
        size_ = ReadSectionSize(input_.TextRafterWidth, input_.TextRafterHeight);
        break;
    case TCalcStage::Deflection:
        results_.Beam = AnalyseBeamDeflection(strength_);
        break;
    case TCalcStage::Check:
        results_.Check = CheckSection(size_, input_.GradeText, results_.Beam);
        break;
    }
}

// Apart from RunIf, which the grid calls for every stage of every point: kept out, the empty
// texts' message does not weigh on the test of a stage already run.
[[gnu::noinline]] bool TStagedCalculation::FindMissing()
{
    missing_ = ValidateInput(input_);
    return missing_.has_value();
}

bool TStagedCalculation::RunIf(TCalcStage stage)
{
    bool &done = done_[static_cast<int>(stage)];
    if (done)
        return true;
    if (stage == TCalcStage::Read && FindMissing())
        return false;
    Run(stage);
    done = true;
    return true;
}

bool TStagedCalculation::ReadsNumber(TCalcStage stage, TInputField field)
{
    switch (stage) {
    case TCalcStage::Read: // reads the texts; Reread converts one of them again
    case TCalcStage::Size: // reads the section's texts
        return false;
    case TCalcStage::Loads: // every number but the spans
        return field != ifA && field != ifB;
    case TCalcStage::Strength: // the spans, and the rest through the loads
    case TCalcStage::Deflection:
    case TCalcStage::Check:
        return true;
    }
    return true;
}

bool TStagedCalculation::RunStages(TCalcStage first, TCalcStage last)
{
    for (int stage = static_cast<int>(first); stage <= static_cast<int>(last); ++stage) {
        if (!RunIf(static_cast<TCalcStage>(stage)))
            return false;
    }
    return true;
}

bool TStagedCalculation::RunThrough(TCalcStage last)
{
    return RunStages(TCalcStage::Read, last);
}

bool TStagedCalculation::RunStagesNotReading(TInputField field)
{
    for (int stage = 0; stage < kStageCount; ++stage) {
        if (!ReadsNumber(static_cast<TCalcStage>(stage), field)
            && !RunIf(static_cast<TCalcStage>(stage)))
            return false;
    }
    return true;
}

bool TStagedCalculation::ChecksPass()
{
    if (!done_[static_cast<int>(TCalcStage::Check)]) {
        if (!RunThrough(TCalcStage::Size))
            return false;
        // The strength verdict needs only the support moment of the first beam stage; CheckSection
        // forms it the same way.
        if (!CheckStrength(size_, input_.GradeText, strength_.DesignSupportMoment).StrengthOk)
            return false;
        // The stages up to the size have just been run.
        if (!RunStages(TCalcStage::Deflection, TCalcStage::Check))
            return false;
    }
    return SectionPasses(results_.Check);
}

void TStagedCalculation::Reread(TInputField field, const std::string &text)
{
    if (IsFieldRead(field, results_.Parameters.UseGivenLoads))
        results_.Parameters.*InputFieldRow(field).Value = ReadFieldNumber(field, text, separator_);
    for (int stage = 0; stage < kStageCount; ++stage) {
        if (ReadsNumber(static_cast<TCalcStage>(stage), field))
            done_[stage] = false;
    }
}

TCalculationOutcome RunCalculation(const TRafterInput &input, char decimalSeparator)
{
    TCalculationOutcome outcome;
    // An empty text, the commonest way a run ends short, is answered before the stages are set
    // up: that alone halves its cost, and the read stage's own look costs a full run nothing
    // measurable.
    if (auto missing = ValidateInput(input)) {
        outcome.FieldMessage = std::move(missing->Message);
        outcome.FocusField = missing->Field;
        return outcome;
    }
    TStagedCalculation run(input, decimalSeparator, outcome.Results);
    try {
        if (!run.RunThrough(TCalcStage::Check)) {
            outcome.FieldMessage = std::move(run.Missing()->Message);
            outcome.FocusField = run.Missing()->Field;
            return outcome;
        }
    } catch (ECalcError &error) {
        // The failed step has marked itself; which inputs made it fail is judged here, where
        // the numbers it was fed and the fields they come from are both known.
        const TCalculationResults &results = run.Results();
        JudgeFields(
                error,
                { results.Parameters, results.Loads, run.Strength(), run.Size(), results.Beam });
        throw;
    }
    outcome.ReportLines = ComposeReport(outcome.Results.Check, outcome.Results.Beam,
                                        decimalSeparator);
    outcome.Completed = true;
    return outcome;
}
