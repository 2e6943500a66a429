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
    const auto fail = [&text]() { RaiseConvert(text, "floating point"); };

    // Check the syntax ourselves and hand the C library only a plain "[-]digits.digitsE[-]digits"
    // text: strtold alone would also take "nan", "inf", hexadecimal and other blanks.
    std::string plain;
    plain.reserve(text.size() + 1);
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    std::size_t mantissaDigits = 0;
    while (i < n && IsDigit(text[i])) {
        plain += text[i++];
        ++mantissaDigits;
    }
    if (i < n && text[i] == decimalSeparator) {
        plain += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            plain += text[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        fail();
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        std::size_t exponentDigits = 0;
        while (i < n && IsDigit(text[i])) {
            plain += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            fail();
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        fail();

    const Extended value = strtold_l(plain.c_str(), nullptr, ClassicLocale());
    if (std::isinf(value))
        fail();
    return value;
}

std::int32_t StrToInt(const std::string &text)
{
    const auto fail = [&text]() { RaiseConvert(text, "integer"); };

    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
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
