#pragma once

// The decimals the document writes each kind of quantity with, in its tables and in its working
// alike, so that both show the same value as the same string: as the report for its own
// quantities (kg·m, mm, cm3, cm4, MPa); loads in kg/m and kg/m2 to the hundredth, so that the
// lighter components keep their size; lengths in m as the diagrams label them; coefficients to
// the thousandth, the slope's cosine to four places.
inline constexpr int kReportDigits = 1;
inline constexpr int kLoadDigits = 2;
inline constexpr int kLengthDigits = 2;
inline constexpr int kCoefficientDigits = 3;
inline constexpr int kCosDigits = 4;
inline constexpr int kStressDigits = 2;
inline constexpr int kPercentDigits = 2; // the report's reserve
