#include "calc/Calculation.h"

#include "calc/BeamAnalysis.h"
#include "calc/Loads.h"
#include "calc/SectionCheck.h"

TCalculationOutcome RunCalculation(const TRafterInput &input, char decimalSeparator)
{
    TCalculationOutcome outcome;
    if (auto missing = ValidateInput(input)) {
        outcome.FieldMessage = std::move(missing->Message);
        outcome.FocusField = missing->Field;
        return outcome;
    }
    const TRafterParameters parameters = ParseInput(input, decimalSeparator);
    const TLoadSet loads = CollectLoads(parameters);
    const TBeamResult strength = AnalyseBeamStrength(parameters, loads);
    // The section size is read between the two beam stages: a width that is not a whole number
    // is reported before a zero span or a zero load is met.
    const TSectionCheck size = ReadSectionSize(input.TextRafterWidth, input.TextRafterHeight);
    const TBeamResult beam = AnalyseBeamDeflection(strength);
    const TSectionCheck check = CheckSection(size, input.GradeText, beam);
    outcome.ReportLines = ComposeReport(check, beam, decimalSeparator);
    outcome.Completed = true;
    return outcome;
}
