/*
 * Gathers a completed calculation into one record, adding diagrams and safe ranges on request and
 * leaving project details, materials and bill at their defaults for the caller.
 */
#include "run/RunRecord.h"

#include "run/BeamDiagramsText.h"
#include "run/RunWording.h"

#include <utility>

TRunRecord MakeRunRecord(const TRafterInput &input, char decimalSeparator,
                         TCalculationOutcome outcome, std::filesystem::path filePath,
                         TRecordDiagrams diagrams, TRecordRanges ranges)
{
    TRunRecord record;
    record.Input = input;
    record.DecimalSeparator = decimalSeparator;
    record.Results = std::move(outcome.Results);
    record.ReportLines = std::move(outcome.ReportLines);
    if (diagrams == TRecordDiagrams::Computed) {
        try {
            // Reads the record's copy because outcome.Results has already been moved from.
            record.Diagrams = ComputeBeamDiagrams(record.Results);
        } catch (const ECalcError &error) {
            // The report stands regardless; every view says why the pictures are missing.
            record.DiagramsFailure = CannotDrawDiagramsText(error);
        } catch (const EShortSpan &error) {
            record.DiagramsFailure = ShortSpanDiagramsText(error);
        }
    }
    // Works from the input, outside the try above, so a run without diagrams still gets its
    // ranges.
    if (ranges == TRecordRanges::Computed)
        record.SafeRanges = FindSafeRanges(input, decimalSeparator);
    // Must come before filePath is moved away below.
    if (!filePath.empty())
        record.FileName = ShownText(filePath.filename().string());
    record.FilePath = std::move(filePath);
    return record;
}
