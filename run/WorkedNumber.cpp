#include "run/WorkedNumber.h"

#include "calc/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// Fixed notation holds every digit up to this many significant ones: far beyond any single.
constexpr int kAllDigits = 18;

template <typename Float>
int ShortestDecimalsOf(Float value)
{
    if (!std::isfinite(value))
        return 0;
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value,
                                            std::chars_format::fixed);
    if (error != std::errc())
        return 0;
    const std::string_view written(text, static_cast<std::size_t>(end - text));
    const std::size_t point = written.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(written.size() - point - 1);
}

} // namespace

std::string WorkedNumber(Extended value, int decimals, char decimalSeparator)
{
    std::string plain = FloatToStrF(value, kAllDigits, decimals, decimalSeparator);
    if (plain.find('E') != std::string::npos) {
        // Beyond 18 integer digits every digit is a whole one: written out all the same, with
        // whatever point the C library writes taken for the separator.
        char text[512];
        std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
        plain = text;
        for (char &c : plain)
            if (c != '-' && (c < '0' || c > '9'))
                c = decimalSeparator;
    }
    bool negative = !plain.empty() && plain.front() == '-';
    if (negative)
        plain.erase(0, 1);
    std::size_t integerDigits = plain.find(decimalSeparator);
    if (integerDigits == std::string::npos)
        integerDigits = plain.size();
    std::string grouped;
    if (integerDigits >= 5) {
        for (std::size_t at = 0; at < integerDigits; ++at) {
            if (at > 0 && (integerDigits - at) % 3 == 0)
                grouped += kThousandsGap;
            grouped += plain[at];
        }
        grouped += plain.substr(integerDigits);
    } else {
        grouped = std::move(plain);
    }
    return negative ? kMinusSign + grouped : grouped;
}

Extended WorkedValue(const std::string &text, char decimalSeparator)
{
    // The digits as a whole number, then one division by a power of ten: no locale, and the
    // value as close as an Extended comes to the decimal.
    const std::string_view gap = kThousandsGap;
    const std::string_view minus = kMinusSign;
    Extended whole = 0;
    Extended scale = 1;
    bool negative = false;
    bool fraction = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = std::string_view(text).substr(at);
        if (rest.starts_with(gap)) {
            at += gap.size();
            continue;
        }
        if (rest.starts_with(minus) || text[at] == '-') {
            negative = true;
            at += text[at] == '-' ? 1 : minus.size();
            continue;
        }
        const char c = text[at++];
        if (c == decimalSeparator)
            fraction = true;
        else if (c >= '0' && c <= '9') {
            whole = whole * 10 + (c - '0');
            if (fraction)
                scale *= 10;
        }
    }
    const Extended value = whole / scale;
    return negative ? -value : value;
}

int ShortestDecimals(float value)
{
    return ShortestDecimalsOf(value);
}

int ShortestDecimals(double value)
{
    return ShortestDecimalsOf(value);
}

std::string ConstantText(Extended value, char decimalSeparator)
{
    return WorkedNumber(value, ShortestDecimals(static_cast<double>(value)), decimalSeparator);
}

std::string TypedText(std::string text)
{
    if (text.size() > 1 && text.front() == '-')
        text.replace(0, 1, kMinusSign);
    return text;
}
