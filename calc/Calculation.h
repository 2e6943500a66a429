#pragma once

#include "calc/Input.h"
#include "calc/Report.h"

#include <string>
#include <vector>

// One calculation from the window's texts to the report.

// How a run ended in an orderly way: a required text missing, or the report ready.
struct TCalculationOutcome {
    bool Completed = false;               // false: a required text is empty
    std::string FieldMessage;             // when not Completed: the message to show
    TInputField FocusField = ifA;         // when not Completed: the edit to focus
    std::vector<TReportLine> ReportLines; // when Completed: the ten lines in order
};

// Runs the whole calculation with the user's decimalSeparator: presence check, conversion, loads,
// beam strength, section size, beam deflection, section check, report. A conversion or
// arithmetic failure leaves as ECalcError carrying its message; the first failure in that order
// is the one reported.
TCalculationOutcome RunCalculation(const TRafterInput &input, char decimalSeparator);
