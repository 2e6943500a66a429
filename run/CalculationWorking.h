#pragma once

#include "run/QuantityWording.h"
#include "run/RunRecord.h"

#include <map>
#include <string>
#include <vector>

// The working of a completed run, step by step as the calculation runs, for the document's
// «Ход расчета»: what an inspector re-checks with a pocket calculator. Plain C++ without Qt.
//
// Each step names the quantity, gives its formula in symbols, the same formula with the run's
// numbers put in, and the result with its unit:
//
//   Caption:     "Момент над средней опорой, расчетный (уравнение трех моментов)"
//   Formula:     "Mр = (LА³ + LВ³) · q⊥р / (8 · (LА + LВ))"
//   Substituted: "(3,4641³ + 2,3094³) · 207,13 / (8 · (3,4641 + 2,3094))"
//   Result:      "241,7 кг·м"
//
// The three come from one expression per step (WorkedExpression.h). Every number is the record's
// own value, and one quantity is written the same wherever the document shows it: with the
// fewest decimals, never beyond its single's shortest text, at which every step's numbers,
// worked exactly as shown, round half away from zero to the step's shown result, and every
// verdict's numbers tell the verdict. A value the user typed and a constant are written as they
// are.
//
// The run works with singles, and a single is not always the exact value of the numbers its step
// shows (the cosine of a typed 89,9 that is 89.9000015, a snow coefficient 12/35). Where a later
// step needs more of its digits than its own step gives, the value is shown with them and its own
// step reads "≈"; where that does not help either, the step itself reads "≈". Every other step is
// exact.

// How a step's parts read in a line (WorkingLine).
enum class TWorkingForm {
    Chain, // "M = … = (3,4641³ + …) … = 241,7 кг·м"; a given value "fm (…) = 13 МПа"
    Equation, // "… · x² + C = 0: … · x² + (−143,64) = 0 → x0 = 1,553 м"
    Verdict,  // "σ ≥ fmd: 12,89 ≥ 10,4 → прочность не обеспечена"
};

struct TWorkingStep {
    std::string Caption;
    std::string Formula;     // in symbols, with Unicode σ, μ, α, ·, ², ³
    std::string Substituted; // the formula's right-hand side with the numbers put in; empty for
                             // a value given by the user, a table or a branch of a rule
    std::string Result;      // the value and its unit, or a verdict's words
    TWorkingForm Form = TWorkingForm::Chain;
    std::string Unknown = {};   // an equation's: the symbol its result is the root for ("x0")
    std::string Condition = {}; // the branch of a rule the step takes: "(α ≤ 25°)"
    // Written "≈" before its result: the run's single is not the exact value of the numbers
    // shown, and no digits its operands' singles have make them meet (see WorkCalculation).
    bool Approximate = false;
};

// The steps of one stage: the loads, the beam, the strength check, the deflection check.
struct TWorkingSection {
    std::string Title;
    std::vector<TWorkingStep> Steps;
};

// The working and the decimals it settled on for each quantity it shows, which the document's
// tables take too, so that a quantity reads the same in a table and in a step.
struct TCalculationWorking {
    std::vector<TWorkingSection> Sections;
    std::map<TQuantity, int> Decimals;
};

// The working of the completed run record: in computed-loads mode from the inputs through the
// snow coefficient and the loads; in given-loads mode from the two given loads. Then the inclined
// lengths, the loads across the rafter, the support moment, W and I, fm and fmd, σ and the
// strength verdict, the bearing capacity, and the deflection of the governing span against its
// limit with the deflection verdict.
TCalculationWorking WorkCalculation(const TRunRecord &record);

// Its steps alone.
std::vector<TWorkingSection> ComposeCalculationWorking(const TRunRecord &record);

// One step on one line, as the document writes it (it may wrap): the formula, the numbers put
// in and the result, joined as the step's form reads.
std::string WorkingLine(const TWorkingStep &step);
