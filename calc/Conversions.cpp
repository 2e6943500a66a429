#include "calc/Conversions.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void RaiseConvert(const std::string &text, const char *what)
{
    throw ECalcError(TErrorKind::ConvertError, "'" + text + "' is not a valid " + what + " value");
}

// The "C" locale as an object of its own, so that the conversion keeps its point whatever
// setlocale() the process has made. Created once; newlocale is far too slow to call per text.
locale_t ClassicLocale()
{
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return classic;
}

void SkipBlanks(const std::string &text, std::size_t &i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
}

void CopySign(const std::string &text, std::size_t &i, std::string &plain)
{
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
}

// Copies the run of digits that starts at i and returns its length.
std::size_t CopyDigits(const std::string &text, std::size_t &i, std::string &plain)
{
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i]))
        plain += text[i++];
    return i - start;
}

// Checks the syntax of a decimal number ourselves and writes it in plain
// "[-]digits.digitsE[-]digits" for the C library, which alone would also take "nan", "inf",
// hexadecimal and other blanks. False when text is not such a number.
bool ToPlainNotation(const std::string &text, char decimalSeparator, std::string &plain)
{
    plain.reserve(text.size() + 1);
    std::size_t i = 0;
    SkipBlanks(text, i);
    CopySign(text, i, plain);
    std::size_t mantissaDigits = CopyDigits(text, i, plain);
    if (i < text.size() && text[i] == decimalSeparator) {
        plain += '.';
        ++i;
        mantissaDigits += CopyDigits(text, i, plain);
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        CopySign(text, i, plain);
        if (CopyDigits(text, i, plain) == 0)
            return false;
    }
    SkipBlanks(text, i);
    return i == text.size();
}

} // namespace

bool IsUsableDecimalSeparator(char32_t c)
{
    if (c <= U' ' || c >= 0x7F)
        return false;
    if (c >= U'0' && c <= U'9')
        return false;
    return c != U'+' && c != U'-' && c != U'e' && c != U'E';
}

Extended StrToFloat(const std::string &text, char decimalSeparator)
{
    std::string plain;
    if (!ToPlainNotation(text, decimalSeparator, plain))
        RaiseConvert(text, "floating point");
    const Extended value = strtold_l(plain.c_str(), nullptr, ClassicLocale());
    // Beyond the extended range the reading comes back infinite: no number we can hold.
    if (std::isinf(value))
        RaiseConvert(text, "floating point");
    return value;
}

std::int32_t StrToInt(const std::string &text)
{
    const auto fail = [&text]() { RaiseConvert(text, "integer"); };

    std::size_t i = 0;
    const std::size_t n = text.size();
    SkipBlanks(text, i);
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == n)
        fail();
    // The magnitude stops growing once it is past the range, so no digit string can overflow it.
    const std::int64_t limit = negative ? std::int64_t(INT32_MAX) + 1 : INT32_MAX;
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        if (!IsDigit(text[i]))
            fail();
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            fail();
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}
