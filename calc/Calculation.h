#pragma once

#include "calc/BeamAnalysis.h"
#include "calc/Input.h"
#include "calc/Loads.h"
#include "calc/Report.h"
#include "calc/SectionCheck.h"

#include <optional>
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

// The stages of a run in the order it takes them; each reads only the records of those before
// it, and the first failure in this order is the run's.
enum class TCalcStage {
    Read,       // the presence check and the conversion of the texts
    Loads,      // the loads
    Strength,   // the beam's first stage: the lengths, the perpendicular loads, the support moment
    Size,       // the section size, read between the two beam stages: a width that is not a
                // whole number is reported before a zero span or a zero load is met
    Deflection, // the beam's second stage: the curves and the governing span
    Check,      // the section check
};

// One run of the calculate command taken stage by stage, on input (kept by reference) with the
// user's decimalSeparator; the records go into results, which the caller keeps, and the strength
// stage's beam and the section size beside them. A stage runs once until a number it reads is
// read again (Reread), so a run that changes one number runs again only the stages that read it.
// A failing stage leaves as ECalcError marked with its step, and it and those after it stay to
// be run; which inputs made it fail is judged by RunCalculation, not here.
class TStagedCalculation
{
public:
    TStagedCalculation(const TRafterInput &input, char decimalSeparator,
                       TCalculationResults &results);
    TStagedCalculation(const TStagedCalculation &) = delete;
    TStagedCalculation &operator=(const TStagedCalculation &) = delete;

    // Runs, in order, every stage up to and including last that is still to be run. Returns
    // false, running nothing further, when the read stage finds a required text empty (Missing
    // tells which).
    bool RunThrough(TCalcStage last);

    // Runs, in order, every stage still to be run whose records do not depend on field's number,
    // the read stage included (the text it reads for field stands in for any other that
    // converts). Returns false as RunThrough does.
    bool RunStagesNotReading(TInputField field);

    // Whether every check of the section passes (SectionPasses), running the stages still to be
    // run; a strength verdict that fails, known once the strength stage and the size are, ends it
    // before the deflection stages, most of a run's cost, and the check stay to be run.
    bool ChecksPass();

    // Converts text in place of field's number as the read stage does (a text the mode does not
    // read leaves the number as it is), and marks the stages that read the number, directly or
    // through another's records, to be run again. The size stage reads the section's texts, not
    // their numbers: it is not run again.
    void Reread(TInputField field, const std::string &text);

    // The records made so far: the text the read stage found empty, the results, the strength
    // stage's beam and the section size (a record not yet made is as constructed).
    std::optional<TMissingField> &Missing() { return missing_; }
    const TCalculationResults &Results() const { return results_; }
    const TBeamResult &Strength() const { return strength_; }
    const TSectionCheck &Size() const { return size_; }

private:
    static constexpr int kStageCount = static_cast<int>(TCalcStage::Check) + 1;

    void Run(TCalcStage stage);
    bool RunIf(TCalcStage stage);
    bool RunStages(TCalcStage first, TCalcStage last);
    bool FindMissing();
    static bool ReadsNumber(TCalcStage stage, TInputField field);

    const TRafterInput &input_;
    char separator_;
    TCalculationResults &results_;
    TBeamResult strength_;
    TSectionCheck size_;
    std::optional<TMissingField> missing_;
    bool done_[kStageCount] = {};
};

// Runs the whole calculation with the user's decimalSeparator: the stages of TCalcStage in turn
// (presence check, conversion, loads, beam strength, section size, beam deflection, section
// check), then the report. A conversion or arithmetic failure leaves as ECalcError carrying its
// message; the first failure in that order is the one reported. Its cause holds the step it failed
// in and the input fields judged, from the numbers that step was fed, to make it fail (none where
// no input alone does).
TCalculationOutcome RunCalculation(const TRafterInput &input, char decimalSeparator);
