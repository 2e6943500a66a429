#include "calc/NumberFormat.h"

#include "TestSupport.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

// The number format against an independent reference: the C library's printf writes the exact
// decimal expansion of the value, and the rules of the format are applied to that digit string
// here, on their own. Millions of values: random bit patterns over the whole finite range of
// single and extended values, and families built around every kind of rounding point.

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kScale = 20; // the sanitizers slow the same checks down twentyfold and more
#else
constexpr int kScale = 1;
#endif

// A decimal value as 0.Digits × 10^Exponent; Digits has no leading zero, and is empty for zero.
struct TDigits {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// The C library reads and writes with a point only under the "C" locale; it is set for the
// reference's own thread while it prints, whatever the process locale is.
class TClassicLocale
{
public:
    TClassicLocale() : saved_(uselocale(Classic())) { }
    ~TClassicLocale() { uselocale(saved_); }
    TClassicLocale(const TClassicLocale &) = delete;
    TClassicLocale &operator=(const TClassicLocale &) = delete;

private:
    static locale_t Classic()
    {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return classic;
    }

    locale_t saved_;
};

// printf's "%.*Le" of a magnitude with `significant` digits, correctly rounded at the last one,
// split into the digits and the power of ten of the first.
void PrintDigits(long double magnitude, int significant, std::string &digits, int &power)
{
    std::vector<char> text(static_cast<std::size_t>(significant) + 32);
    std::snprintf(text.data(), text.size(), "%.*Le", significant - 1, magnitude);
    digits.clear();
    const char *c = text.data();
    for (; *c != 'e'; ++c) {
        if (*c != '.')
            digits += *c;
    }
    power = std::atoi(c + 1);
}

// How many significant digits the whole expansion of a magnitude has: a value M·2^-k with an odd
// M has exactly k decimals, so the digits before the point plus k.
int ExactLength(long double magnitude, int power)
{
    int binaryExponent = 0;
    const long double fraction = std::frexp(magnitude, &binaryExponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int lowestBit = binaryExponent - 64 + std::countr_zero(significand);
    return power + 1 + std::max(0, -lowestBit);
}

// Step 1 of the format: the expansion to 18 significant digits, the 18th rounded half to even.
TDigits Eighteen(long double value)
{
    TDigits decimal;
    decimal.Negative = std::signbit(value);
    const long double magnitude = std::fabs(value);
    if (magnitude == 0)
        return TDigits{};

    // 25 correctly rounded digits settle the rounding at the 18th unless digits 19 to 25 read
    // exactly 5000000: then the value may be a half or just either side of one, and only the
    // whole expansion can tell.
    constexpr int kPrinted = 25;
    std::string digits;
    int power = 0;
    PrintDigits(magnitude, kPrinted, digits, power);
    if (digits.compare(18, std::string::npos, "5000000") == 0)
        PrintDigits(magnitude, std::max(kPrinted, ExactLength(magnitude, power)), digits, power);

    const bool beyondHalf = digits.find_first_not_of('0', 19) != std::string::npos;
    const char next = digits[18];
    const bool odd = (digits[17] - '0') % 2 == 1;
    digits.resize(18);
    decimal.Exponent = power + 1;
    if (next > '5' || (next == '5' && (beyondHalf || odd))) {
        int i = 17;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            ++decimal.Exponent;
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    decimal.Digits = digits;
    return decimal;
}

// Step 2: keep `keep` significant digits, a first dropped digit of 5 or more rounding away from
// zero; keep 0 turns the value into one unit of the place above its first digit, or into zero.
TDigits Keep(TDigits decimal, int keep)
{
    if (decimal.Digits.empty())
        return decimal;
    if (keep < 0)
        return TDigits{};
    if (keep == 0) {
        if (decimal.Digits[0] < '5')
            return TDigits{};
        decimal.Digits = "1";
        ++decimal.Exponent;
        return decimal;
    }
    if (keep >= static_cast<int>(decimal.Digits.size()))
        return decimal;
    const bool up = decimal.Digits[keep] >= '5';
    std::string digits = decimal.Digits.substr(0, keep);
    if (up) {
        // Add one unit at the last kept place by hand.
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++decimal.Exponent;
        } else {
            ++digits[i];
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    decimal.Digits = digits;
    if (digits.empty())
        return TDigits{};
    return decimal;
}

// The digit at `place` places after the first significant one; zeros beyond both ends.
char DigitAt(const TDigits &decimal, int place)
{
    return place >= 0 && place < static_cast<int>(decimal.Digits.size()) ? decimal.Digits[place]
                                                                         : '0';
}

std::string ExponentForm(const TDigits &decimal, char separator)
{
    std::string text = decimal.Negative ? "-" : "";
    text += decimal.Digits.substr(0, 1);
    if (decimal.Digits.size() > 1)
        text += separator + decimal.Digits.substr(1);
    return text + "E" + std::to_string(decimal.Exponent - 1);
}

// What FloatToStrF(value, precision, digits, separator) must write.
std::string ExpectedFixed(const TDigits &eighteen, int precision, int digits, char separator)
{
    const TDigits kept = Keep(eighteen, std::min(precision, eighteen.Exponent + digits));
    if (!kept.Digits.empty() && kept.Exponent > precision)
        return ExponentForm(kept, separator);
    std::string text = kept.Negative && !kept.Digits.empty() ? "-" : "";
    if (kept.Digits.empty() || kept.Exponent <= 0) {
        text += '0';
    } else {
        for (int place = 0; place < kept.Exponent; ++place)
            text += DigitAt(kept, place);
    }
    if (digits > 0) {
        text += separator;
        // The first decimal is the digit at place Exponent (negative: zeros after the point).
        for (int d = 0; d < digits; ++d)
            text += kept.Digits.empty() ? '0' : DigitAt(kept, kept.Exponent + d);
    }
    return text;
}

// What FloatToStr(value, separator) must write: 15 significant digits, no trailing zeros,
// the exponent form below 0.0001 and from 16 integer digits on.
std::string ExpectedGeneral(const TDigits &eighteen, char separator)
{
    const TDigits kept = Keep(eighteen, 15);
    if (kept.Digits.empty())
        return "0";
    if (kept.Exponent > 15 || kept.Exponent < -3)
        return ExponentForm(kept, separator);
    std::string text = kept.Negative ? "-" : "";
    const int count = static_cast<int>(kept.Digits.size());
    if (kept.Exponent <= 0) {
        text += '0';
    } else {
        for (int place = 0; place < kept.Exponent; ++place)
            text += DigitAt(kept, place);
    }
    if (count > kept.Exponent) {
        text += separator;
        // Below 1 the first places are negative: the zeros right after the point.
        for (int place = kept.Exponent; place < count; ++place)
            text += DigitAt(kept, place);
    }
    return text;
}

std::string Describe(long double value)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.25Lg (%La)", value, value);
    return text;
}

// Checks the given formats of one value with both separators; counts checks and mismatches.
class TFormatChecker
{
public:
    struct TFixed {
        int Precision, Digits;
    };

    explicit TFormatChecker(std::vector<TFixed> fixed, bool general = true)
        : fixed_(std::move(fixed)), general_(general)
    { }

    void Check(long double value)
    {
        ++values_;
        if (failures_ >= kReportedFailures)
            return;
        TClassicLocale classic; // the reference, and only it, reads the C library's digits
        const TDigits eighteen = Eighteen(value);
        for (const char separator : { ',', '.' }) {
            for (const TFixed &format : fixed_) {
                Compare(value, ExpectedFixed(eighteen, format.Precision, format.Digits, separator),
                        FloatToStrF(value, format.Precision, format.Digits, separator),
                        "FloatToStrF(" + std::to_string(format.Precision) + ", "
                                + std::to_string(format.Digits) + ")");
            }
            if (general_)
                Compare(value, ExpectedGeneral(eighteen, separator), FloatToStr(value, separator),
                        "FloatToStr");
        }
    }

    long long Values() const { return values_; }
    long long Checks() const { return checks_; }

private:
    static constexpr int kReportedFailures = 20;

    void Compare(long double value, const std::string &expected, const std::string &actual,
                 const std::string &what)
    {
        ++checks_;
        if (expected == actual)
            return;
        ++failures_;
        ADD_FAILURE() << what << " of " << Describe(value) << " wrote \"" << actual
                      << "\", expected \"" << expected << "\"";
    }

    std::vector<TFixed> fixed_;
    bool general_;
    long long values_ = 0;
    long long checks_ = 0;
    int failures_ = 0;
};

// The report's formats: seven significant digits with one and with two decimals.
TFormatChecker ReportFormats()
{
    return TFormatChecker({ { 7, 1 }, { 7, 2 } });
}

void Summarise(const TFormatChecker &checker)
{
    std::printf("    %lld values, %lld comparisons\n", checker.Values(), checker.Checks());
}

// The value and its neighbours, `steps` either side, as extended and as single values.
void CheckAround(TFormatChecker &checker, long double value, int steps)
{
    long double below = value;
    long double above = value;
    checker.Check(value);
    for (int i = 0; i < steps; ++i) {
        below = std::nextafter(below, -HUGE_VALL);
        above = std::nextafter(above, HUGE_VALL);
        checker.Check(below);
        checker.Check(above);
    }
    const float single = static_cast<float>(value);
    if (std::isfinite(single)) {
        checker.Check(single);
        checker.Check(std::nextafter(single, -HUGE_VALF));
        checker.Check(std::nextafter(single, HUGE_VALF));
    }
}

long double ReadDecimal(const std::string &text)
{
    TClassicLocale classic;
    return std::strtold(text.c_str(), nullptr);
}

TEST(NumberFormatProperty, RandomSingleBitPatternsMatchTheExactExpansion)
{
    TFormatChecker checker = ReportFormats();
    std::mt19937 random(20240611);
    const int count = 1'500'000 / kScale;
    while (checker.Values() < count) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value))
            checker.Check(value);
    }
    Summarise(checker);
}

// Singles of the size the report shows (0.001 to 10^9), where every decimal matters.
TEST(NumberFormatProperty, RandomSinglesOfReportSizesMatchTheExactExpansion)
{
    TFormatChecker checker = ReportFormats();
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits(std::bit_cast<std::uint32_t>(0.001f),
                                                      std::bit_cast<std::uint32_t>(1e9f));
    const int count = 1'000'000 / kScale;
    for (int i = 0; i < count; ++i) {
        const float value = std::bit_cast<float>(bits(random));
        checker.Check(random() % 2 ? -value : value);
    }
    Summarise(checker);
}

// Random 64-bit significands with binary exponents over the whole extended range, subnormals
// included, and then again over the range the report's long double values come from.
TEST(NumberFormatProperty, RandomExtendedValuesMatchTheExactExpansion)
{
    TFormatChecker checker = ReportFormats();
    std::mt19937_64 random(1406);
    const auto randomValue = [&random](int lowest, int highest) {
        const std::uint64_t significand = random() | (std::uint64_t(1) << 63);
        const int exponent = std::uniform_int_distribution<int>(lowest, highest)(random);
        const long double value = std::ldexp(static_cast<long double>(significand), exponent - 63);
        return random() % 2 ? -value : value;
    };
    const int wide = 50'000 / kScale;
    for (int i = 0; i < wide; ++i)
        checker.Check(randomValue(LDBL_MIN_EXP - 64, LDBL_MAX_EXP - 1));
    const int common = 500'000 / kScale;
    for (int i = 0; i < common; ++i)
        checker.Check(randomValue(-20, 90));
    Summarise(checker);
}

// Values on, just below and just above a half at every place: 1 to 17 significant digits
// followed by a 5, at powers of ten from 10^-25 to 10^30, as the nearest extended and single
// values and their neighbours. The 7-digit rounding, the decimal places of the fixed form and
// the 15 digits of the general form all meet their rounding point here, and the neighbours of
// a half that the 18-digit step turns into an exact half (0.05 - 1e-20 rounds up) too.
TEST(NumberFormatProperty, HalvesAtEveryPlaceRoundAwayFromZero)
{
    TFormatChecker checker({ { 7, 0 }, { 7, 1 }, { 7, 2 }, { 7, 3 }, { 15, 2 }, { 18, 4 } });
    std::mt19937_64 random(4218);
    const int count = 30'000 / kScale;
    for (int i = 0; i < count; ++i) {
        const int length = std::uniform_int_distribution<int>(1, 17)(random);
        std::string digits = std::to_string(std::uniform_int_distribution<int>(1, 9)(random));
        for (int d = 1; d < length; ++d)
            digits += static_cast<char>('0' + random() % 10);
        const int power = std::uniform_int_distribution<int>(-25, 30)(random);
        const long double half = ReadDecimal((random() % 2 ? "-" : "") + digits + "5e"
                                             + std::to_string(power));
        CheckAround(checker, half, 2);
    }
    Summarise(checker);
}

// Exact halves at the 18th digit, which go to the even digit: odd integers s over 2^j, j from
// 1 to 27, whose expansion is a 19-digit number ending in 5 (s × 5^j × 10^-j), and 19-digit
// integers ending in 5 below 2^64, some with the digits ...4999999999|5 that a wrong rounding
// of the 18th digit would carry into the 7th.
TEST(NumberFormatProperty, HalvesAtTheEighteenthDigitGoToEven)
{
    TFormatChecker checker({ { 7, 1 }, { 7, 2 }, { 18, 2 }, { 18, 0 } });
    std::mt19937_64 random(35);
    const int perExponent = 2'000 / kScale;
    for (int j = 1; j <= 27; ++j) {
        long double fivePower = 1;
        for (int k = 0; k < j; ++k)
            fivePower *= 5;
        // s × 5^j must have 19 digits.
        const auto lowest = static_cast<std::uint64_t>(std::ceil(1e18L / fivePower));
        const auto highest = static_cast<std::uint64_t>((1e19L - 1) / fivePower);
        std::uniform_int_distribution<std::uint64_t> odd(lowest / 2, highest / 2 - 1);
        for (int i = 0; i < perExponent; ++i) {
            const long double value = std::ldexp(static_cast<long double>(2 * odd(random) + 1), -j);
            CheckAround(checker, random() % 2 ? -value : value, 1);
        }
    }
    // 19-digit integers ending in 5, up to 18446744073709551615.
    std::uniform_int_distribution<std::uint64_t> eighteen(100'000'000'000'000'000u,
                                                          1'844'674'407'370'955'160u);
    const int integers = 50'000 / kScale;
    for (int i = 0; i < integers; ++i) {
        std::uint64_t leading = eighteen(random);
        if (i % 2 == 0) // the 8th to the 17th digit all nines after a 4
            leading = leading / 100'000'000'000u * 100'000'000'000u + 49'999'999'999u;
        const long double value = static_cast<long double>(leading * 10 + 5);
        CheckAround(checker, random() % 2 ? -value : value, 1);
    }
    Summarise(checker);
}

// Around every power of ten from 10^-20 to 10^38: the power itself, the halves just below it
// that carry into it (9999999.5, 9999999.95, 9999999.995 and their scaled kin), and the change to
// the exponent form at eight integer digits (9999999.4 stays fixed, 9999999.5 becomes 1E7).
TEST(NumberFormatProperty, CarriesIntoTheNextPowerOfTenAndTheExponentForm)
{
    TFormatChecker checker({ { 7, 0 }, { 7, 1 }, { 7, 2 }, { 7, 3 } });
    for (int power = -20; power <= 38; ++power) {
        const std::string exponent = "e" + std::to_string(power);
        for (const std::string sign : { "", "-" }) {
            for (const char *mantissa :
                 { "1", "0.99999995", "0.999999949", "0.99999994999999999", "0.999999995",
                   "0.9999999995", "0.99999999995", "0.999999999995", "0.9999999999995",
                   "0.99999999999995", "0.999999999999995", "0.9999999999999995",
                   "0.99999999999999995", "0.999999999999999995" }) {
                CheckAround(checker, ReadDecimal(sign + mantissa + exponent), 3);
            }
        }
    }
    EXPECT_EQ(FloatToStrF(9999999.5L, 7, 1, ','), "1E7");
    EXPECT_EQ(FloatToStrF(9999999.4L, 7, 1, ','), "9999999,0");
    EXPECT_EQ(FloatToStrF(99999994, 7, 1, '.'), "9.999999E7");
    Summarise(checker);
}

// Negative values that round to zero lose their sign; ones that keep a digit keep it.
TEST(NumberFormatProperty, NegativeValuesRoundingToZeroHaveNoSign)
{
    TFormatChecker checker = ReportFormats();
    std::mt19937_64 random(404);
    std::uniform_real_distribution<long double> small(0, 0.1L);
    const int count = 200'000 / kScale;
    for (int i = 0; i < count; ++i)
        checker.Check(-small(random));
    for (const char *text :
         { "-0.05", "-0.005", "-0.0049999999999999999", "-0.04999999999999999999", "-1e-30", "-0" })
        CheckAround(checker, ReadDecimal(text), 3);
    EXPECT_EQ(FloatToStrF(-0.04L, 7, 1, ','), "0,0");
    EXPECT_EQ(FloatToStrF(-0.05L, 7, 1, ','), "-0,1");
    EXPECT_EQ(FloatToStrF(-0.0L, 7, 2, '.'), "0.00");
    Summarise(checker);
}

// Every precision and decimal count the format takes, on fewer values.
TEST(NumberFormatProperty, EveryPrecisionAndDecimalCountMatchesTheExactExpansion)
{
    std::vector<TFormatChecker::TFixed> formats;
    for (int precision = 1; precision <= 18; ++precision) {
        for (int digits = 0; digits <= 18; ++digits)
            formats.push_back({ precision, digits });
    }
    TFormatChecker checker(formats, false);
    std::mt19937 random(18);
    const int count = 5'000 / kScale;
    while (checker.Values() < count) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value) && std::fabs(value) > 1e-20f && std::fabs(value) < 1e25f)
            checker.Check(value);
    }
    Summarise(checker);
}

} // namespace
