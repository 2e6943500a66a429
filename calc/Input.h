#pragma once

#include <optional>
#include <string>

// What the calculate command hands over, and its first two steps: the check that every text the
// mode needs is present, and the conversion of the texts into working units.

// One value per input text: the field to focus after a required-field message.
enum TInputField {
    ifA,
    ifB,
    ifSlope,
    ifRafterWidth,
    ifRafterHeight,
    ifRafterSpacing,
    ifBattenWidth,
    ifBattenHeight,
    ifBattenSpacing,
    ifRoofing,
    ifSnow,
    ifSnowFactor,
    ifGivenDesign,
    ifGivenNormative,
};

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

// A required text left empty: the message to show and the field to focus.
struct TMissingField {
    std::string Message;
    TInputField Field = ifA;
};

// Tests, in a fixed order, that every text the mode needs is non-empty (a text of blanks counts as
// present). Returns the first empty one, or nothing when all are present.
std::optional<TMissingField> ValidateInput(const TRafterInput &input);

// Converts the texts the mode needs, in a fixed order, with the user's decimalSeparator; sizes
// and spacings in mm become m. Throws ConvertError for the first text that is not a number and
// Overflow for one too large for a single. Call only after ValidateInput found nothing missing.
TRafterParameters ParseInput(const TRafterInput &input, char decimalSeparator);
