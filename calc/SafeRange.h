#pragma once

#include "calc/Calculation.h"
#include "calc/Input.h"
#include "calc/SectionCheck.h"
#include "calc/SectionSelection.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How far span A and the rafter spacing may go with everything else as typed: the calculate
// command run on a grid of candidate texts for one quantity, and the stretch of the grid where
// every check passes.

// The quantity varied, each on its own grid of candidate texts written in the user's decimal
// separator and calculated in place of the typed text:
// - SpanA: 0,01, 0,02, ... 30,00 m, always with two decimals ("2,62");
// - RafterSpacing: 10, 20, ... 5000 mm, a whole number ("960").
// Grid indices count from 1: index k is k hundredths of a metre, or k times 10 mm.
enum class TRangeQuantity {
    SpanA,
    RafterSpacing,
};

// What ends a safe range at its upper end, or why there is none.
enum class TRangeLimit {
    GridEnd,       // the range reaches the grid's last value
    FailedChecks,  // the next grid value fails the checks the range's Failed holds
    Error,         // the next grid value's run ends in an error (or, never in practice, incomplete)
    NoRange,       // no grid value passes
    NotApplicable, // the spacing in given-loads mode, where the loads do not depend on it
};

// The calculate command on the grid of one quantity for one input, a grid value at a time, on the
// stages RunCalculation runs (TStagedCalculation). The stages that do not read the quantity's
// number (the conversion of the texts, the section size and, for span A, the loads) are done
// once, when it is made; each grid value runs again only the stages that read its number, and
// skips the report, which decides nothing. So a grid value's results are bit for bit those
// RunCalculation gives for input with the grid value's text, and it fails exactly where that run
// fails: a stage done once that fails would fail every grid value's run alike, since its numbers
// are the same.
class TGridCalculation
{
public:
    TGridCalculation(const TRafterInput &input, char decimalSeparator, TRangeQuantity quantity);
    TGridCalculation(const TGridCalculation &) = delete;
    TGridCalculation &operator=(const TGridCalculation &) = delete;

    // The run of grid index (1..GridSize): the records RunCalculation's outcome holds, or none
    // when that run ends in an error or without a report (a required text missing).
    std::optional<TCalculationResults> At(int index);

    // Whether the run of grid index completes with every check passing: At(index) with
    // SectionPasses. A run whose strength verdict fails does not pass whatever its deflection
    // stage gives, so that stage, most of a run's cost, is skipped for it.
    bool Passes(int index);

private:
    // Reads grid index's text in place of the quantity's number, as the read stage would.
    void SetValue(int index);

    TRangeQuantity quantity_;
    char separator_;
    TRafterInput trial_;          // the input with the first grid value's text
    TCalculationResults results_; // the stages' records, of the last grid value run
    TStagedCalculation stages_;
    bool everyRunFails_ = false; // a stage done once failed
};

// A maximal run of consecutive grid values whose runs complete with every check passing.
// From and To are grid indices (From <= To) when there is a range, both 0 when LimitedBy is
// NoRange or NotApplicable.
struct TSafeRange {
    int From = 0;
    int To = 0;
    TRangeLimit LimitedBy = TRangeLimit::NoRange;
    TFailedChecks Failed = {}; // when LimitedBy is FailedChecks: those the next grid value fails
};

// Whether range holds grid values (it is not NoRange or NotApplicable).
bool HasSafeRange(const TSafeRange &range);

// The number of values on the quantity's grid: 3000 for SpanA, 500 for RafterSpacing.
int GridSize(TRangeQuantity quantity);

// The text of grid index (1..GridSize) with decimalSeparator, as a candidate run reads it and as
// every view shows the value: "2,62" (m) for SpanA 262, "960" (mm) for RafterSpacing 96. With '.'
// it is also the value as an exact JSON number.
std::string GridText(TRangeQuantity quantity, int index, char decimalSeparator);

// The safe range of quantity for input, with the user's decimalSeparator; every text but the
// quantity's, the mode and the grade stay as typed. Which range, when several are separated by
// failing grid values:
// - when input itself, calculated as typed, passes every check, the one that holds the typed
//   value rounded down to the grid (a typed 2,625 m is looked for at 2,62; a value past the grid's
//   end at its last value);
// - otherwise, and also when that grid value does not pass or the typed value lies below the
//   grid's first value, the lowest safe range.
// RafterSpacing in given-loads mode is NotApplicable, nothing being run. Runs the calculate
// command once for input and once for each grid value scanned; never throws ECalcError (a run's
// error marks a grid value as failing), only std::bad_alloc.
TSafeRange FindSafeRange(const TRafterInput &input, char decimalSeparator, TRangeQuantity quantity);

// Both safe ranges of one input.
struct TSafeRanges {
    TSafeRange SpanA;
    TSafeRange RafterSpacing;
};

// FindSafeRange for span A and for the spacing.
TSafeRanges FindSafeRanges(const TRafterInput &input, char decimalSeparator);

// One row of the span table: a section and its two ranges.
struct TSectionSafeRanges {
    TSectionSize Size;
    TSafeRanges Ranges;
};

// The two ranges of input with size in place of the typed section (WithSection).
TSectionSafeRanges FindSectionSafeRanges(const TRafterInput &input, char decimalSeparator,
                                         TSectionSize size);

// The span table: FindSectionSafeRanges for each of sections in turn, on the calling thread, one
// row per section in the order given. The sections are independent: a worker may also divide
// them.
std::vector<TSectionSafeRanges> FindSafeRangeTable(const TRafterInput &input, char decimalSeparator,
                                                   std::span<const TSectionSize> sections);
