#pragma once

#include "calc/BeamAnalysis.h"
#include "calc/SectionCheck.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The ten-line report of one run: the two verdicts, the moment and deflection with their limits,
// and the design parameters of the section.

// A 24-bit RGB colour, 0xRRGGBB.
using TColor = std::uint32_t;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clRed = 0xFF0000;

// Which check a report line states the verdict of: the two verdicts themselves, and the moment and
// deflection lines measured against their limits.
enum class TLineVerdict {
    None,       // the line states no verdict
    Strength,   // the strength check
    Deflection, // the deflection check
};

struct TReportLine {
    std::string Text; // UTF-8, without a line break; may be empty
    TColor Colour = clGreen;
    bool Bold = false;
    TLineVerdict Verdict = TLineVerdict::None;
};

// Whether the check line states passes; false for a line that states none.
bool LinePasses(const TReportLine &line, const TSectionCheck &check);

// The strength reserve in per cent as the report writes it: the stored Reserve times 100,
// unrounded, so that every place that shows it prints the report's very digits.
Extended ReservePercent(const TSectionCheck &check);

// The reserve's number as the report's moment line writes it after «Запас»: ReservePercent to
// two decimals with decimalSeparator ("1,22"). Every place that shows the reserve takes it here.
std::string ShownReserve(const TSectionCheck &check, char decimalSeparator);

// How far the design support moment M goes beyond the bearing capacity Mпред when strength is not
// ensured, in per cent: (M / Mпред − 1) × 100, formed in Extended in that order and rounded once
// to single. Empty when strength is ensured (the reserve says it then), and when Mпред is not
// positive (an fmd of 0 from a grade the resistance table does not know) or the share leaves the
// single range: there is no overload to state in numbers.
std::optional<float> OverloadPercent(const TSectionCheck &check, const TBeamResult &beam);

// An overload's number in the reserve's digits: two decimals with decimalSeparator ("23,93").
std::string ShownOverload(float overloadPercent, char decimalSeparator);

// Writes the report with the user's decimalSeparator in its numbers. Every line is bold; the
// lines from the moment on are green only when both checks pass. Cannot fail.
std::vector<TReportLine> ComposeReport(const TSectionCheck &check, const TBeamResult &beam,
                                       char decimalSeparator);
