#pragma once

#include "calc/Numbers.h"

#include <string>

// Numbers as the document writes them outside the report's own lines: exact digits in plain
// notation at any size, never an exponent, the minus sign «−», and the integer part of five or
// more digits in groups of three split by a narrow no-break space, so that a number never breaks
// over two lines: 2477987000 with 0 decimals is "2 477 987 000", −143.64 with 2 is "−143,64".

// The narrow no-break space between the groups of thousands.
inline constexpr const char *kThousandsGap = "\u202F";

// The minus sign before a negative number.
inline constexpr const char *kMinusSign = "−";

// value to `decimals` decimals, half away from zero, with the run's decimal separator. No minus
// sign when nothing significant is left.
std::string WorkedNumber(Extended value, int decimals, char decimalSeparator);

// A constant of the calculation as every view of the document writes it: the shortest text of its
// double, 0.8 as "0,8".
std::string ConstantText(Extended value, char decimalSeparator);

// A typed text as the document shows it: a leading hyphen-minus of a number as the minus sign.
std::string TypedText(std::string text);

// The value a WorkedNumber text stands for, exactly as far as an Extended holds it.
Extended WorkedValue(const std::string &text, char decimalSeparator);

// The decimals of the shortest text that reads back as the same single (0.1f has 1, 1406.25f
// has 2): the most digits a stored value is ever written with, so that none shows binary noise.
int ShortestDecimals(float value);

// The same for a value kept as a double.
int ShortestDecimals(double value);
