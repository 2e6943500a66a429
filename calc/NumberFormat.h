#pragma once

#include "calc/Numbers.h"

#include <string>

// Numbers to text, with the user's decimal separator passed in. Both conversions start from the
// value's decimal expansion to 18 significant digits (the last rounded half to even) and round
// that to fewer digits with ties away from zero.

// Fixed notation: `precision` significant digits at most and exactly `digits` decimals, e.g.
// 1406.25 with (7, 1) is "1406,3" and 1234567.89 is "1234568,0". A value with more than
// `precision` integer digits is written in exponent form instead ("1,40625E7"). No digit
// grouping; no minus sign when nothing significant is left. precision 1..18, digits 0..18.
std::string FloatToStrF(Extended value, int precision, int digits, char decimalSeparator);

// General notation with 15 significant digits and no trailing zeros, e.g. 1.6 is "1,6";
// exponent form below 0.0001 and from 16 integer digits on.
std::string FloatToStr(Extended value, char decimalSeparator);

// The significant digits of every number the program shows of a run: the report, the diagrams,
// the section window and the document.
inline constexpr int kShownPrecision = 7;

// A number as the program shows it: FloatToStrF(value, kShownPrecision, digits,
// decimalSeparator), so that the same quantity reads the same wherever it stands.
std::string ShownNumber(Extended value, int digits, char decimalSeparator);
