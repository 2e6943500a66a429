#include "calc/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kExpansionDigits = 18;

// A value as sign, significant digits and decimal exponent: the digits d1 d2 ... stand for
// 0.d1d2... × 10^Exponent, so Exponent counts the integer digits (or, below 1, minus the zeros
// right after the point).
struct TDecimal {
    bool Negative = false;
    std::string Digits; // without trailing zeros; empty for zero
    int Exponent = 0;
};

// Adds one unit in the last kept digit, carrying into the digits before it and, past the first,
// into a new leading digit; no digits at all become "1" one place up.
void RaiseLastDigit(TDecimal &decimal)
{
    int i = static_cast<int>(decimal.Digits.size()) - 1;
    while (i >= 0 && decimal.Digits[i] == '9')
        decimal.Digits[i--] = '0';
    if (i >= 0) {
        ++decimal.Digits[i];
    } else {
        decimal.Digits.insert(decimal.Digits.begin(), '1');
        ++decimal.Exponent;
    }
}

// The slow general way: the standard library's exact conversion.
TDecimal ExpandAnyValue(Extended magnitude)
{
    TDecimal decimal;
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), magnitude,
                                      std::chars_format::scientific, kExpansionDigits - 1);
    const char *const end = result.ptr;
    const char *const e = std::find(static_cast<const char *>(text), end, 'e');
    for (const char *c = text; c != e; ++c) {
        if (*c != '.')
            decimal.Digits += *c;
    }
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    decimal.Exponent = exponent + 1;
    return decimal;
}

// Every value a report shows lies between 2^-61 and 2^127: there its exact expansion comes from
// 128-bit integer arithmetic, far faster than the general conversion.

using Wide = unsigned __int128;

// One digit more than the expansion keeps, for its rounding.
constexpr int kWantedDigits = kExpansionDigits + 1;

// A magnitude as an exact binary fixed-point number: Integer + FractionBits / 2^FractionWidth.
struct TFixedPoint {
    Wide Integer = 0;
    Wide FractionBits = 0;
    int FractionWidth = 0;
};

// The first kWantedDigits significant digits of a magnitude (fewer while they are collected) and
// whether anything non-zero follows them.
struct TLeadingDigits {
    char Digits[48]; // room for the 39 digits of the largest integer part
    int Count = 0;
    bool Sticky = false;
};

// The value is M·2^e with a 64-bit M; below 2^127 its integer part fits 128 bits, and from 2^-61
// on its fraction, times 10, does too. False outside that range.
bool ToFixedPoint(Extended magnitude, TFixedPoint &fixed)
{
    int binaryExponent = 0;
    const Extended fraction = std::frexp(magnitude, &binaryExponent);
    if (binaryExponent > 127 || binaryExponent < -60)
        return false;
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int e = binaryExponent - 64;
    if (e >= 0) {
        fixed.Integer = Wide(mantissa) << e;
    } else if (e > -64) {
        fixed.Integer = mantissa >> -e;
        fixed.FractionWidth = -e;
        fixed.FractionBits = mantissa & ((std::uint64_t(1) << fixed.FractionWidth) - 1);
    } else {
        fixed.FractionWidth = -e;
        fixed.FractionBits = mantissa;
    }
    return true;
}

// Writes every decimal digit of a non-zero integer below 2^127 and returns their count. The
// integer is split at 10^19 into two 64-bit halves; the lower one is padded to 19 digits.
int WriteIntegerDigits(Wide integer, char *digits)
{
    constexpr std::uint64_t kChunk = 10000000000000000000u; // 10^19
    const auto high = static_cast<std::uint64_t>(integer / kChunk);
    const auto low = static_cast<std::uint64_t>(integer % kChunk);
    if (high == 0)
        return static_cast<int>(std::to_chars(digits, digits + 20, low).ptr - digits);
    char *const lowStart = std::to_chars(digits, digits + 20, high).ptr;
    const char *const end = std::to_chars(lowStart, lowStart + 20, low).ptr;
    const auto lowLength = end - lowStart;
    std::memmove(lowStart + (19 - lowLength), lowStart, std::size_t(lowLength));
    std::memset(lowStart, '0', std::size_t(19 - lowLength));
    return static_cast<int>(lowStart + 19 - digits);
}

// The digits of the integer part: the number of them is the decimal exponent; those past the
// wanted ones only count for the sticky flag.
void TakeIntegerDigits(Wide integer, TLeadingDigits &leading, int &exponent)
{
    const int integerDigits = WriteIntegerDigits(integer, leading.Digits);
    exponent = integerDigits;
    leading.Count = std::min(integerDigits, kWantedDigits);
    for (int i = leading.Count; i < integerDigits; ++i)
        leading.Sticky = leading.Sticky || leading.Digits[i] != '0';
}

// The digits of the fraction, one per multiplication by 10, until the wanted ones are there or
// nothing is left (then zeros fill up). Zeros before the first significant digit only lower the
// exponent.
void TakeFractionDigits(Wide fractionBits, int fractionWidth, TLeadingDigits &leading,
                        int &exponent)
{
    const Wide mask = (Wide(1) << fractionWidth) - 1;
    while (leading.Count < kWantedDigits && fractionBits != 0) {
        fractionBits *= 10;
        const char digit = static_cast<char>('0' + int(fractionBits >> fractionWidth));
        fractionBits &= mask;
        if (leading.Count == 0 && digit == '0')
            --exponent;
        else
            leading.Digits[leading.Count++] = digit;
    }
    leading.Sticky = leading.Sticky || fractionBits != 0;
    while (leading.Count < kWantedDigits)
        leading.Digits[leading.Count++] = '0';
}

// Keeps kExpansionDigits digits, the last one rounded half to even.
void RoundHalfToEven(const TLeadingDigits &leading, TDecimal &decimal)
{
    const char next = leading.Digits[kExpansionDigits];
    const bool odd = (leading.Digits[kExpansionDigits - 1] - '0') % 2 != 0;
    decimal.Digits.assign(leading.Digits, kExpansionDigits);
    if (next > '5' || (next == '5' && (leading.Sticky || odd)))
        RaiseLastDigit(decimal);
}

// The fast expansion; false when the magnitude lies outside its range.
bool ExpandCommonValue(Extended magnitude, TDecimal &decimal)
{
    TFixedPoint fixed;
    if (!ToFixedPoint(magnitude, fixed))
        return false;
    TLeadingDigits leading;
    if (fixed.Integer != 0)
        TakeIntegerDigits(fixed.Integer, leading, decimal.Exponent);
    TakeFractionDigits(fixed.FractionBits, fixed.FractionWidth, leading, decimal.Exponent);
    RoundHalfToEven(leading, decimal);
    return true;
}

TDecimal Expand(Extended value)
{
    const Extended magnitude = std::fabs(value);
    TDecimal decimal;
    if (magnitude != 0 && !ExpandCommonValue(magnitude, decimal))
        decimal = ExpandAnyValue(magnitude);
    decimal.Negative = std::signbit(value);
    while (!decimal.Digits.empty() && decimal.Digits.back() == '0')
        decimal.Digits.pop_back();
    if (decimal.Digits.empty())
        decimal = TDecimal{};
    return decimal;
}

// Keeps `keep` significant digits, rounding half away from zero on the first dropped digit;
// keep <= 0 leaves one unit at the first kept place or nothing.
void RoundTo(TDecimal &decimal, int keep)
{
    if (decimal.Digits.empty())
        return;
    if (keep < 0) {
        decimal = TDecimal{};
        return;
    }
    const std::size_t kept = static_cast<std::size_t>(keep);
    if (kept >= decimal.Digits.size())
        return;
    const bool up = decimal.Digits[kept] >= '5';
    decimal.Digits.resize(kept);
    if (up)
        RaiseLastDigit(decimal);
    while (!decimal.Digits.empty() && decimal.Digits.back() == '0')
        decimal.Digits.pop_back();
    if (decimal.Digits.empty())
        decimal = TDecimal{};
}

char DigitAt(const TDecimal &decimal, int index)
{
    return index >= 0 && index < static_cast<int>(decimal.Digits.size()) ? decimal.Digits[index]
                                                                         : '0';
}

std::string NonFinite(Extended value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// "d,dddE<power>": the significant digits with the separator after the first.
std::string ExponentForm(const TDecimal &decimal, char separator)
{
    std::string text = decimal.Negative ? "-" : "";
    text += decimal.Digits[0];
    if (decimal.Digits.size() > 1) {
        text += separator;
        text.append(decimal.Digits, 1);
    }
    text += 'E';
    text += std::to_string(decimal.Exponent - 1);
    return text;
}

// The digits from index `from` up to `to` (exclusive), index 0 being the first significant digit:
// indices below 0 are the zeros right after the point, those past the last digit trailing zeros.
void AppendDigits(std::string &text, const TDecimal &decimal, int from, int to)
{
    for (int i = from; i < to; ++i)
        text += DigitAt(decimal, i);
}

// The sign and the integer part: its digits, or "0" below 1.
void AppendIntegerPart(std::string &text, const TDecimal &decimal)
{
    if (decimal.Negative)
        text += '-';
    if (decimal.Exponent <= 0)
        text += '0';
    else
        AppendDigits(text, decimal, 0, decimal.Exponent);
}

} // namespace

std::string FloatToStrF(Extended value, int precision, int digits, char separator)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    TDecimal decimal = Expand(value);
    RoundTo(decimal, std::min(precision, decimal.Exponent + digits));
    if (!decimal.Digits.empty() && decimal.Exponent > precision)
        return ExponentForm(decimal, separator);

    std::string text;
    text.reserve(static_cast<std::size_t>(std::max(decimal.Exponent, 1) + digits + 2));
    AppendIntegerPart(text, decimal);
    if (digits > 0) {
        text += separator;
        AppendDigits(text, decimal, decimal.Exponent, decimal.Exponent + digits);
    }
    return text;
}

std::string FloatToStr(Extended value, char separator)
{
    constexpr int kPrecision = 15;
    if (!std::isfinite(value))
        return NonFinite(value);
    TDecimal decimal = Expand(value);
    RoundTo(decimal, kPrecision);
    if (decimal.Digits.empty())
        return "0";
    if (decimal.Exponent > kPrecision || decimal.Exponent < -3)
        return ExponentForm(decimal, separator);

    std::string text;
    AppendIntegerPart(text, decimal);
    const int count = static_cast<int>(decimal.Digits.size());
    if (count > decimal.Exponent) {
        text += separator;
        AppendDigits(text, decimal, decimal.Exponent, count);
    }
    return text;
}

std::string ShownNumber(Extended value, int digits, char decimalSeparator)
{
    return FloatToStrF(value, kShownPrecision, digits, decimalSeparator);
}
