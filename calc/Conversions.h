#pragma once

#include "calc/Numbers.h"

#include <cstdint>
#include <string>

// Reading the user's texts as numbers. The decimal separator is always passed in: the calculation
// keeps no locale of its own and never consults the process's C locale.

// Whether c can separate the decimals of a text StrToFloat reads: a printable ASCII character
// that is not a digit, a sign, a blank or an exponent letter, which the reading would confuse
// with it. Texts are read byte by byte, so a separator of more than one byte cannot serve.
bool IsUsableDecimalSeparator(char32_t c);

// Reads a decimal number: blanks around it, an optional sign, digits with at most one
// decimalSeparator (which may end the digits, as in "50,"), and an optional exponent ("e" or "E",
// an optional sign, digits). Returns the extended value nearest the decimal; a value below the
// extended range becomes zero. Throws ConvertError "'<text>' is not a valid floating point value"
// for anything else, including a value beyond the extended range.
// decimalSeparator must be one that IsUsableDecimalSeparator accepts.
Extended StrToFloat(const std::string &text, char decimalSeparator);

// Reads a whole number: leading blanks, an optional sign and decimal digits within the 32-bit
// signed range, nothing else. Throws ConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(const std::string &text);
