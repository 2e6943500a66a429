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
// 128-bit integer arithmetic, far faster than the general conversion. The value is M·2^e with a
// 64-bit M; its integer part fits 128 bits and its fraction, times 10, does too.
bool ExpandCommonValue(Extended magnitude, TDecimal &decimal)
{
    using Wide = unsigned __int128;
    int binaryExponent = 0;
    const Extended fraction = std::frexp(magnitude, &binaryExponent);
    if (binaryExponent > 127 || binaryExponent < -60)
        return false;
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int e = binaryExponent - 64;

    Wide integer = 0;
    Wide fractionBits = 0; // the fraction is fractionBits / 2^fractionWidth
    int fractionWidth = 0;
    if (e >= 0) {
        integer = Wide(mantissa) << e;
    } else if (e > -64) {
        integer = mantissa >> -e;
        fractionWidth = -e;
        fractionBits = mantissa & ((std::uint64_t(1) << fractionWidth) - 1);
    } else {
        fractionWidth = -e;
        fractionBits = mantissa;
    }

    // 19 significant digits and whether anything non-zero follows them, for the rounding to 18.
    constexpr int kWanted = kExpansionDigits + 1;
    char digits[48];
    int count = 0;
    bool sticky = false;
    if (integer != 0) {
        constexpr std::uint64_t kChunk = 10000000000000000000u; // 10^19
        const auto high = static_cast<std::uint64_t>(integer / kChunk);
        const auto low = static_cast<std::uint64_t>(integer % kChunk);
        char *end = digits;
        if (high != 0) {
            end = std::to_chars(digits, digits + 20, high).ptr;
            char *const lowStart = end;
            end = std::to_chars(lowStart, lowStart + 20, low).ptr;
            const auto lowLength = end - lowStart;
            std::memmove(lowStart + (19 - lowLength), lowStart, std::size_t(lowLength));
            std::memset(lowStart, '0', std::size_t(19 - lowLength));
            end = lowStart + 19;
        } else {
            end = std::to_chars(digits, digits + 20, low).ptr;
        }
        const int integerDigits = static_cast<int>(end - digits);
        decimal.Exponent = integerDigits;
        count = std::min(integerDigits, kWanted);
        for (int i = count; i < integerDigits; ++i)
            sticky = sticky || digits[i] != '0';
    }
    const Wide mask = (Wide(1) << fractionWidth) - 1;
    while (count < kWanted && fractionBits != 0) {
        fractionBits *= 10;
        const char digit = static_cast<char>('0' + int(fractionBits >> fractionWidth));
        fractionBits &= mask;
        if (count == 0 && digit == '0')
            --decimal.Exponent; // a zero right after the point, before any significant digit
        else
            digits[count++] = digit;
    }
    sticky = sticky || fractionBits != 0;
    while (count < kWanted)
        digits[count++] = '0';

    // The 18th digit rounded half to even.
    const char next = digits[kExpansionDigits];
    const bool odd = (digits[kExpansionDigits - 1] - '0') % 2 != 0;
    decimal.Digits.assign(digits, kExpansionDigits);
    if (next > '5' || (next == '5' && (sticky || odd)))
        RaiseLastDigit(decimal);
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

} // namespace

std::string FloatToStrF(Extended value, int precision, int digits, char separator)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    TDecimal decimal = Expand(value);
    RoundTo(decimal, std::min(precision, decimal.Exponent + digits));
    if (decimal.Digits.empty())
        decimal = TDecimal{};
    else if (decimal.Exponent > precision)
        return ExponentForm(decimal, separator);

    std::string text;
    text.reserve(static_cast<std::size_t>(std::max(decimal.Exponent, 1) + digits + 2));
    if (decimal.Negative)
        text += '-';
    if (decimal.Exponent <= 0) {
        text += '0';
    } else {
        for (int i = 0; i < decimal.Exponent; ++i)
            text += DigitAt(decimal, i);
    }
    if (digits > 0) {
        text += separator;
        for (int i = 0; i < digits; ++i)
            text += DigitAt(decimal, decimal.Exponent + i);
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

    std::string text = decimal.Negative ? "-" : "";
    const int count = static_cast<int>(decimal.Digits.size());
    if (decimal.Exponent <= 0) {
        text += '0';
    } else {
        for (int i = 0; i < decimal.Exponent; ++i)
            text += DigitAt(decimal, i);
    }
    if (count > decimal.Exponent) {
        text += separator;
        // Below 1 the indices start negative: the zeros right after the point.
        for (int i = decimal.Exponent; i < count; ++i)
            text += DigitAt(decimal, i);
    }
    return text;
}
