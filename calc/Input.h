#pragma once

#include "calc/InputField.h"

#include <optional>
#include <span>
#include <string>

// What the calculate command hands over, and its first two steps: the check that every text the
// mode needs is present, and the conversion of the texts into working units.

// The window's texts exactly as typed (never trimmed), the mode and the grade.
struct TRafterInput {
    std::string TextA;              // horizontal projection of span A, m
    std::string TextB;              // horizontal projection of span B, m
    std::string TextSlope;          // slope of the rafter, degrees
    std::string TextRafterWidth;    // rafter section width, mm
    std::string TextRafterHeight;   // rafter section height, mm
    std::string TextRafterSpacing;  // rafter spacing, mm
    std::string TextBattenWidth;    // batten section width, mm
    std::string TextBattenHeight;   // batten section height, mm
    std::string TextBattenSpacing;  // batten spacing, mm
    std::string TextRoofing;        // roofing weight, kg/m2
    std::string TextSnow;           // snow load, kg/m2
    std::string TextSnowFactor;     // load factor of the snow load
    std::string TextGivenDesign;    // given design load, kg/m
    std::string TextGivenNormative; // given normative load, kg/m
    bool UseGivenLoads = false;     // true: the loads are typed, not collected
    std::string GradeText;          // timber grade: "1", "2" or "3"
};

// The parsed numbers in working units. A field the mode does not read stays zero.
struct TRafterParameters {
    float SpanA = 0;              // m
    float SpanB = 0;              // m
    float SlopeDeg = 0;           // degrees
    float RafterWidth = 0;        // m
    float RafterHeight = 0;       // m
    float RafterSpacing = 0;      // m, computed-loads mode
    float BattenWidth = 0;        // m, computed-loads mode
    float BattenHeight = 0;       // m, computed-loads mode
    float BattenSpacing = 0;      // m, computed-loads mode
    float RoofingWeight = 0;      // kg/m2, computed-loads mode
    float SnowLoad = 0;           // kg/m2, computed-loads mode
    float SnowFactor = 0;         // computed-loads mode
    float GivenDesignLoad = 0;    // kg/m, given-loads mode
    float GivenNormativeLoad = 0; // kg/m, given-loads mode
    bool UseGivenLoads = false;
    std::string GradeText;
};

// Which load mode reads a text.
enum class TFieldMode {
    Both,     // spans, slope and the rafter section
    Computed, // what the loads are collected from
    Given,    // the two loads typed directly
};

// One input text: the field that names it, where it sits in TRafterInput, the mode that reads it
// and what a missing text is told with. The one description of the texts every other place (the
// checks, the conversion, the window's enabled edits, files and tests) derives its lists from.
struct TInputFieldRow {
    TInputField Field;
    const char *Key;                 // a stable name: "spanA", "snowFactor", ...
    std::string TRafterInput::*Text; // the text in TRafterInput
    TFieldMode Mode;                 // the mode that reads it
    const char *MissingMessage;      // ValidateInput's message when it is empty
    float TRafterParameters::*Value; // where ParseInput stores its number
    bool Millimetres;                // typed in mm and stored in m
    const char *InitialText;         // what the window starts with; a fraction has "." here
};

// The number of input texts, one per TInputField value.
inline constexpr int kInputFieldCount = ifGivenNormative + 1;

// The row of every text, in the order of TInputField (which is also the order of TRafterInput).
const TInputFieldRow &InputFieldRow(TInputField field);

// Whether the mode (given loads or not) reads the field's text.
bool IsFieldRead(TInputField field, bool useGivenLoads);

// The fields the mode reads, in the order ValidateInput tests them.
std::span<const TInputField> FieldsInCheckOrder(bool useGivenLoads);

// The fields the mode reads, in the order ParseInput converts them. It differs from the order of
// the checks in one place: the given normative load is converted before the given design load.
std::span<const TInputField> FieldsInConversionOrder(bool useGivenLoads);

// The text the window starts with in field, its fraction (the snow factor's 1,6) written with
// decimalSeparator.
std::string InitialFieldText(TInputField field, char decimalSeparator);

// The text of the field in input.
const std::string &FieldText(const TRafterInput &input, TInputField field);
std::string &FieldText(TRafterInput &input, TInputField field);

// Whether two inputs hold the same texts, mode and grade: what the window compares with the file it
// opened and with the input of its last run.
bool SameInput(const TRafterInput &left, const TRafterInput &right);

// A required text left empty: the message to show and the field to focus.
struct TMissingField {
    std::string Message;
    TInputField Field = ifA;
};

// Tests, in a fixed order, that every text the mode needs is non-empty (a text of blanks counts as
// present). Returns the first empty one, or nothing when all are present.
std::optional<TMissingField> ValidateInput(const TRafterInput &input);

// The number ParseInput stores for field's text: read with decimalSeparator, in working units
// (mm become m), rounded once to single. Throws ConvertError or Overflow as ParseInput does, but
// without naming the step, the field or the text.
float ReadFieldNumber(TInputField field, const std::string &text, char decimalSeparator);

// Converts the texts the mode needs, in a fixed order, with the user's decimalSeparator; sizes
// and spacings in mm become m. Throws ConvertError for the first text that is not a number and
// Overflow for one too large for a single, either at the step ReadNumber naming that field, its
// text and decimalSeparator. Call only after ValidateInput found nothing missing.
TRafterParameters ParseInput(const TRafterInput &input, char decimalSeparator);
