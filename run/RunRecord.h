#pragma once

#include "calc/BeamDiagrams.h"
#include "calc/Calculation.h"
#include "calc/Input.h"
#include "calc/Report.h"
#include "calc/SafeRange.h"
#include "materials/Materials.h"
#include "rafterfile/RafterFormat.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One completed run as every view of it reads it: the report, the diagrams window, the printed
// document and morvalet-check. Made once, when the calculation completes; nothing in it is read
// again from the window, the locale or the file afterwards, so that no view can mix two runs.
struct TRunRecord {
    TRafterInput Input;          // the texts, mode and grade exactly as calculated
    char DecimalSeparator = ','; // the separator the run read its texts and writes its numbers with
    TCalculationResults Results; // the records the report was made of
    std::vector<TReportLine> ReportLines; // the ten lines, each with the verdict it states
    // None when they leave the number range, a span is too short to draw, or they were not asked
    // for (TRecordDiagrams::Skipped).
    std::optional<TBeamDiagrams> Diagrams;
    std::string DiagramsFailure; // why they could not be drawn, in the user's words; else empty
    // How far span A and the spacing may go with the calculated section and everything else as
    // calculated; none when not asked for (see TRecordRanges).
    std::optional<TSafeRanges> SafeRanges;
    std::filesystem::path FilePath; // the rafter file the input came from, in the system's bytes
                                    // as it was named then; empty for none
    std::string
            FileName; // that file's own name without its folder, as ShownText shows it in a line
    TProjectDetails Project; // the project's details as they stood when the run was calculated
    // The materials texts as they stood when the run was calculated, read with DecimalSeparator;
    // none when neither the file nor the window had any. Bill is then made from the run and them.
    std::optional<TMaterialsTexts> Materials;
    std::optional<TBillOutcome> Bill; // the bill or its refusal, exactly when Materials is set
};

// Whether a record holds the run's diagrams. They cost several times the calculation itself, so a
// caller that shows only the report (morvalet-check without --pdf) skips them.
enum class TRecordDiagrams {
    Computed,
    Skipped,
};

// Whether a record holds the safe ranges of span A and of the spacing. They cost several hundred
// runs of the calculation, so a caller that shows none of them skips them (morvalet-check --limits
// wants them without the diagrams).
enum class TRecordRanges {
    Computed,
    Skipped,
};

// The record of the completed run outcome (Completed must be true), calculated from input with
// decimalSeparator while the rafter file filePath was open (empty for none). The diagrams are
// computed here, once, unless skipped; a run whose diagrams leave the number range or whose span
// is too short to draw keeps its report and records why it has none. The safe ranges likewise, as
// ranges says. Throws only std::bad_alloc.
TRunRecord MakeRunRecord(const TRafterInput &input, char decimalSeparator,
                         TCalculationOutcome outcome, std::filesystem::path filePath,
                         TRecordDiagrams diagrams, TRecordRanges ranges);
