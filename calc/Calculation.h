#pragma once

#include "calc/BeamAnalysis.h"
#include "calc/Input.h"
#include "calc/Loads.h"
#include "calc/Report.h"
#include "calc/SectionCheck.h"

#include <string>
#include <vector>

// One calculation from the window's texts to the report.

// The records of a completed run, from which everything that shows more of the same calculation
// than the report (diagrams, section choice, the printed document) is taken.
struct TCalculationResults {
    TRafterParameters Parameters; // the texts as numbers in working units
    TLoadSet Loads;               // the loads per horizontal metre
    TBeamResult Beam;             // the two-span analysis
    TSectionCheck Check;          // the section check the report writes out
};

// How a run ended in an orderly way: a required text missing, or the report ready.
struct TCalculationOutcome {
    bool Completed = false;               // false: a required text is empty
    std::string FieldMessage;             // when not Completed: the message to show
    TInputField FocusField = ifA;         // when not Completed: the edit to focus
    std::vector<TReportLine> ReportLines; // when Completed: the ten lines in order
    TCalculationResults Results;          // when Completed: the records the report was made of
};

// Runs the whole calculation with the user's decimalSeparator: presence check, conversion, loads,
// beam strength, section size, beam deflection, section check, report. A conversion or
// arithmetic failure leaves as ECalcError carrying its message; the first failure in that order
// is the one reported. Its cause holds the step it failed in and the input fields judged, from
// the numbers that step was fed, to make it fail (none where no input alone does).
TCalculationOutcome RunCalculation(const TRafterInput &input, char decimalSeparator);
