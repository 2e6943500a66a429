#pragma once

#include "calc/Calculation.h"
#include "calc/Input.h"
#include "calc/Numbers.h"
#include "calc/SectionCheck.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Choosing the rafter's section for the user: the calculate command run once for each candidate
// section, the candidates ordered lightest first, and the lightest one that passes every check.

// A rectangular section in whole millimetres.
struct TSectionSize {
    std::int32_t WidthMm = 0;  // b, mm
    std::int32_t HeightMm = 0; // h, mm
};

// The standard sizes of softwood sawn timber from 40 mm thick, used on edge (b is the board's
// thickness, h its width): 72 sections, by thickness and then by width as the standard's table
// lists them.
std::span<const TSectionSize> StandardSawnSections();

// The input with the section's width and height written as whole-number texts ("50", "150")
// in place of TextRafterWidth and TextRafterHeight; every other text, the mode and the grade as
// they are. These are the texts a candidate is calculated with, and the texts to put into the
// window's two edits so that "Расчет" reports that candidate.
TRafterInput WithSection(const TRafterInput &input, TSectionSize size);

// One candidate's run of the calculate command.
struct TSectionCandidate {
    TSectionSize Size;
    float AreaCm2 = 0; // b·h / 100, cm², rounded once to single
    // h / b, how many times the section is deeper than wide, rounded once to single; empty for a
    // width of 0, which has no such ratio.
    std::optional<float> HeightToWidth;

    // false: the run for this section ended in an error, one that not every candidate's run
    // ends in alike (see SelectSection); FailureKind and FailureMessage hold it, and nothing
    // below is filled.
    bool Completed = false;
    TErrorKind FailureKind = TErrorKind::InvalidOp;
    std::string FailureMessage; // as the error carries it; WithFinalPoint gives the shown text
    TErrorCause FailureCause;   // the step that failed and the inputs that made it fail

    TFailedChecks Failed = {}; // the checks of the report that the section fails
    bool Passes = false;       // Completed, and Failed empty

    // How much of each limit the section uses, in per cent: Stress / DesignResistance × 100 and
    // DeflectionMm / AllowableDeflectionMm × 100, each formed in Extended in that order and never
    // rounded to single (AllowableDeflectionMm is not either). They show the verdicts in numbers,
    // a check passing below 100; the verdicts themselves are in Failed. Empty
    // when the limit is 0: an fmd of 0 comes from a grade text the resistance table does not know.
    std::optional<Extended> StrengthUtilisationPercent;
    std::optional<Extended> DeflectionUtilisationPercent;
    // By how much the design support moment goes beyond the bearing capacity, in per cent, when
    // strength is not ensured: the run's OverloadPercent (see Report.h). Empty when strength
    // holds, whose share is then the report's reserve, or no capacity can be formed.
    std::optional<float> StrengthOverloadPercent;

    // The records of the run, the very numbers the report for this section is written from:
    // Check.Stress, Check.DesignResistance, Check.DeflectionMm, Check.AllowableDeflectionMm,
    // Beam.DesignSupportMoment, Beam.GoverningSpanLabel ("(пролет А)" or "(пролет Б)"), ...
    TCalculationResults Results;
};

// How a selection ended: like TCalculationOutcome, a required text missing or the list ready.
struct TSectionSelection {
    bool Completed = false;       // false: a required text is empty and nothing is listed
    std::string FieldMessage;     // when not Completed: the message "Расчет" shows
    TInputField FocusField = ifA; // when not Completed: the edit "Расчет" focuses

    // When Completed: every candidate, by area ascending, then height descending, then width
    // ascending (candidates of equal size keep their order).
    std::vector<TSectionCandidate> Candidates;
    // The first candidate in that order that Passes; empty when none does, which is then the
    // whole answer: no candidate is good enough for this input, and the list shows how far off
    // each one is.
    std::optional<std::size_t> LightestPassing;
};

// Runs RunCalculation for every candidate on input with the candidate's section written in by
// WithSection; input's own TextRafterWidth and TextRafterHeight are never read. Which failures
// end the selection, and which only mark a candidate:
// - A required text left empty is never a section's (a candidate's texts are never empty), so it
//   is the same with every candidate: the first run finds it, and the selection ends there with
//   Completed false and the message and focus field that RunCalculation gives, listing nothing.
// - A text that is not a number (ConvertError) is never a section's either (a candidate's texts
//   are whole numbers): the first run meets it, and the error leaves SelectSection as it leaves
//   RunCalculation.
// - An arithmetic error (InvalidOp, ZeroDivide, Overflow) may or may not depend on the section:
//   the section sets the rafter's own weight in computed-loads mode (and so the loads and the
//   beam), its size and its row of the resistance table. So it is judged from the candidates'
//   runs: when every candidate's run ends in the same error (a zero span, a batten spacing of 0,
//   a given design load of 0, ...), that error leaves SelectSection, as "Расчет" gives it with
//   any of these sections. Otherwise each failing candidate keeps its own error (Completed false)
//   and the others are listed as usual. A single candidate's error is therefore always thrown.
//   An error thrown carries the cause of the first candidate's run.
// So an input the calculation cannot take never looks like "no candidate passes". Without
// candidates nothing is run, and the selection is Completed with an empty list.
// decimalSeparator is the user's, as for RunCalculation.
TSectionSelection SelectSection(const TRafterInput &input, char decimalSeparator,
                                std::span<const TSectionSize> candidates);

// Which board thicknesses the user admits, the thickness being the section's width b.
enum class TThicknessRule {
    Any,     // every candidate
    Equal,   // b equal to the given thickness
    AtLeast, // b not less than the given thickness
};

// The thickness of the rafter's width text as "Расчет" reads it (StrToInt: "50", " 50", "0050"
// are 50), in mm; empty when the text is not a whole number ("50,5", "", "abc", "50 ") or is not
// a positive one, since no board is 0 mm or less thick. Only with a thickness do Equal and
// AtLeast mean anything.
std::optional<std::int32_t> ReadBoardThickness(const std::string &textRafterWidth);

// The part of a selection a thickness rule admits.
struct TThicknessFilter {
    // Indices into the selection's Candidates of those the rule admits, in the list's order.
    std::vector<std::size_t> Admitted;
    // The first of them that Passes, an index into Candidates; empty when none of them does
    // (then also when none is admitted). For Any it is the selection's own LightestPassing.
    std::optional<std::size_t> LightestPassing;
};

// Filters selection's candidates by rule against thicknessMm (ignored for Any), reading only what
// the selection holds: nothing is run again. An uncompleted selection admits nothing.
TThicknessFilter FilterByThickness(const TSectionSelection &selection, TThicknessRule rule,
                                   std::int32_t thicknessMm);
