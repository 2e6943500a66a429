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
    TCalculationResults &results = outcome.Results;
    results.Parameters = ParseInput(input, decimalSeparator);
    results.Loads = CollectLoads(results.Parameters);
    const TBeamResult strength = AnalyseBeamStrength(results.Parameters, results.Loads);
    // The section size is read between the two beam stages: a width that is not a whole number
    // is reported before a zero span or a zero load is met.
    const TSectionCheck size = ReadSectionSize(input.TextRafterWidth, input.TextRafterHeight);
    results.Beam = AnalyseBeamDeflection(strength);
    results.Check = CheckSection(size, input.GradeText, results.Beam);
    outcome.ReportLines = ComposeReport(results.Check, results.Beam, decimalSeparator);
    outcome.Completed = true;
    return outcome;
}
