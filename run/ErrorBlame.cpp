#include "run/ErrorBlame.h"

#include "calc/Calculation.h"
#include "calc/InputDomain.h"
#include "run/RunWording.h"

namespace {

// A reading names its own field and text; an arithmetic cause that names fields has judged them
// from the very numbers the failing step was fed and says what is wrong with each value. Only a
// failure that names nothing is left to the trials.
bool WantsBlame(const ECalcError &error)
{
    return error.Kind() != TErrorKind::ConvertError && error.Cause().Fields.empty()
            && error.Cause().Step != TCalcStep::ReadNumber
            && error.Cause().Step != TCalcStep::ReadWholeMillimetres;
}

} // namespace

bool TrialCompletes(const TRafterInput &input, char decimalSeparator)
{
    try {
        // A run refused for a value no roof can have has no report either.
        const TCalculationOutcome outcome = RunCalculation(input, decimalSeparator);
        return outcome.Completed && !FindDomainViolation(outcome.Results.Parameters);
    } catch (const ECalcError &) {
        return false;
    }
}

std::vector<TBlamedField> BlameFields(const TRafterInput &input, char decimalSeparator)
{
    std::vector<TBlamedField> blamed;
    TRafterInput trial = input;
    for (const TInputField field : FieldsInCheckOrder(input.UseGivenLoads)) {
        const std::string &typed = FieldText(input, field);
        std::string initial = InitialFieldText(field, decimalSeparator);
        if (typed == initial)
            continue;
        std::string &text = FieldText(trial, field);
        text = std::move(initial);
        if (TrialCompletes(trial, decimalSeparator))
            blamed.push_back({ field, typed });
        text = typed;
    }
    return blamed;
}

std::string ExplainRunError(const ECalcError &error, const TRafterInput &input,
                            char decimalSeparator, const TFieldCaptionLookup &captionOf)
{
    if (!WantsBlame(error))
        return ExplainCalcError(error, captionOf);
    return ExplainCalcError(error.Kind(), error.Cause(), captionOf,
                            BlameFields(input, decimalSeparator));
}

namespace {

std::string WindowCaption(TInputField field)
{
    return FieldCaption(field).WindowCaption;
}

} // namespace

std::string ExplainInWindowWords(const ECalcError &error)
{
    return ExplainCalcError(error, WindowCaption);
}

std::string ExplainInWindowWords(const ECalcError &error, const TRafterInput &input,
                                 char decimalSeparator)
{
    return ExplainRunError(error, input, decimalSeparator, WindowCaption);
}
