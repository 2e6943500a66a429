#include "run/CalculateRun.h"

#include "calc/Calculation.h"
#include "run/ErrorBlame.h"
#include "run/RunWording.h"

#include <utility>

namespace {

// The window's caption without the blanks some captions end in.
std::string CaptionOf(TInputField field)
{
    std::string caption = FieldCaption(field).WindowCaption;
    caption.erase(caption.find_last_not_of(' ') + 1);
    return caption;
}

} // namespace

std::string RefusalMessage(const TRafterInput &input, const TDomainRow &rule)
{
    std::string allowed = rule.Allowed;
    if (const std::size_t mark = allowed.find("%1"); mark != std::string::npos)
        allowed.replace(mark, 2, QuotedUserText(FieldText(input, rule.Other)));
    return CaptionOf(rule.Field) + ": введено " + QuotedUserText(FieldText(input, rule.Field))
            + ", а допустимо " + allowed + ".";
}

TRunOutcome CalculateRun(const TRunRequest &request)
{
    TCalculationOutcome outcome;
    try {
        outcome = RunCalculation(request.Input, request.DecimalSeparator);
    } catch (const ECalcError &error) {
        // The one error the user is shown for this run: its explanation may name the fields.
        return TRunError{ error,
                          ExplainInWindowWords(error, request.Input, request.DecimalSeparator) };
    }
    if (!outcome.Completed)
        return TMissingField{ std::move(outcome.FieldMessage), outcome.FocusField };
    if (const auto rule = FindDomainViolation(outcome.Results.Parameters))
        return TRunRefusal{ rule->Field, RefusalMessage(request.Input, *rule) };
    TRunRecord record = MakeRunRecord(request.Input, request.DecimalSeparator, std::move(outcome),
                                      request.FilePath, request.Diagrams, request.Ranges);
    record.Project = request.Project;
    if (request.Materials) {
        // Made once here: every view of the run reads the bill the record keeps.
        record.Materials = request.Materials;
        record.Bill = MakeBill(BillRunOf(request.Input, request.DecimalSeparator, record.Results),
                               *record.Materials);
    }
    return record;
}

std::optional<TRunRefusal> RefuseSelection(const TRafterInput &input, char decimalSeparator,
                                           const TSectionSelection &selection)
{
    if (!selection.Completed || selection.Candidates.empty())
        return std::nullopt;
    // The first candidate's numbers stand for every candidate's outside the section. Its texts
    // convert: a text that does not would have ended the selection.
    constexpr TInputField kSectionFields[] = { ifRafterWidth, ifRafterHeight };
    const TRafterParameters shared = ParseInput(
            WithSection(input, selection.Candidates.front().Size), decimalSeparator);
    const auto rule = FindDomainViolation(shared, kSectionFields);
    if (!rule)
        return std::nullopt;
    return TRunRefusal{ rule->Field, RefusalMessage(input, *rule) };
}
