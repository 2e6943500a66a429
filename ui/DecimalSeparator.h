#pragma once

// The user's decimal separator: the one character the key filter types for "," and ".", the snow
// factor default is written with and the calculation reads and writes numbers with.

// The decimal separator of the default locale (the process's regional settings unless the default
// locale was changed). Falls back to '.' when that separator is not a single ASCII character the
// calculation can take (it reads texts byte by byte and must not confuse the separator with a
// digit, a sign, a blank or an exponent letter).
char UserDecimalSeparator();
