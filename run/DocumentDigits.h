#pragma once

// The decimals the document starts each kind of quantity with: as the report for its own
// quantities (kg·m, mm, cm3, cm4, MPa); loads in kg/m and kg/m2 to the hundredth, so that the
// lighter components keep their size; lengths in m as the diagrams label them; coefficients to
// the thousandth, the slope's cosine to four places. A quantity the working shows may take more
// (never more than its single's shortest text, which may also be fewer), and its tables then
// take the same.
inline constexpr int kReportDigits = 1;
inline constexpr int kLoadDigits = 2;
inline constexpr int kLengthDigits = 2;
inline constexpr int kCoefficientDigits = 3;
inline constexpr int kCosDigits = 4;
inline constexpr int kStressDigits = 2;
inline constexpr int kPercentDigits = 2; // the report's reserve
