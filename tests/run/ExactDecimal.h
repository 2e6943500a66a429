/*
 * Holds signed whole numbers as base-10^9 limbs beside a sign flag, and builds fractions and a
 * rounding check on top of them. Arithmetic works on magnitudes first, then sets the sign and
 * trims, so each value has one representation and comparison can trust limb counts. Fractions are
 * never reduced: their parts grow with each operation, and equality goes by cross-multiplication.
 * Precision is lost only in the long double approximations.
 */
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Exact arithmetic for re-checking the document's numbers as a reader would, with no binary
// rounding anywhere: whole numbers of any size and fractions of them. Only what the checks need:
// +, −, ·, /, comparison, and the whole part of a small fraction.

class TBigInt
{
public:
    // Implicit conversion from integers is what lets `TBigInt power = 1` and `TExact{ 0 }`
    // compile.
    TBigInt(std::int64_t value = 0)
    {
        negative_ = value < 0;
        // Negating after the cast to unsigned also covers the smallest int64, −2^63, whose
        // magnitude has no int64 form.
        std::uint64_t magnitude = negative_ ? 0 - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
        while (magnitude != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(magnitude % kBase));
            magnitude /= kBase;
        }
        Trim();
    }

    // From decimal digits, e.g. "123456789012345678901".
    static TBigInt Digits(const std::string &digits)
    {
        // Each step shifts the value one decimal place and adds the digit, so "120" goes 1, 12,
        // 120. An empty string gives zero. The characters must all be digits, as a sign or
        // separator would be added in as if it were one.
        TBigInt value;
        for (const char c : digits)
            value = value * TBigInt(10) + TBigInt(c - '0');
        return value;
    }

    bool IsZero() const { return limbs_.empty(); }
    bool IsNegative() const { return negative_; }

    friend TBigInt operator-(TBigInt a)
    {
        // Zero keeps its non-negative flag; a negative zero would compare as less than zero.
        if (!a.IsZero())
            a.negative_ = !a.negative_;
        return a;
    }

    friend TBigInt operator+(const TBigInt &a, const TBigInt &b)
    {
        if (a.negative_ == b.negative_) {
            TBigInt sum = AddMagnitudes(a, b);
            sum.negative_ = a.negative_;
            sum.Trim();
            return sum;
        }
        // Different signs: the larger magnitude less the smaller, with the larger's sign.
        if (CompareMagnitudes(a, b) >= 0) {
            // Equal magnitudes also come this way: 5 + (−5) leaves a single zero limb, which Trim
            // drops along with any sign taken from a.
            TBigInt difference = SubtractMagnitudes(a, b);
            difference.negative_ = a.negative_;
            difference.Trim();
            return difference;
        }
        TBigInt difference = SubtractMagnitudes(b, a);
        difference.negative_ = b.negative_;
        difference.Trim();
        return difference;
    }

    friend TBigInt operator-(const TBigInt &a, const TBigInt &b) { return a + (-b); }

    friend TBigInt operator*(const TBigInt &a, const TBigInt &b)
    {
        TBigInt product;
        if (a.IsZero() || b.IsZero())
            return product;
        // Schoolbook multiplication, limb i times limb j landing in place i + j. The places left
        // unused at the top stay zero until Trim removes them.
        std::vector<std::uint64_t> wide(a.limbs_.size() + b.limbs_.size() + 1, 0);
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            // Runs on past b's last limb until the carry is spent.
            for (std::size_t j = 0; j < b.limbs_.size() || carry != 0; ++j) {
                // Place and carry are both below 10^9 and the product is at most (10^9 − 1)^2, so
                // the term stays under 10^18 and fits in 64 bits.
                const std::uint64_t term = wide[i + j] + carry
                        + (j < b.limbs_.size() ? std::uint64_t(a.limbs_[i]) * b.limbs_[j] : 0);
                wide[i + j] = term % kBase;
                carry = term / kBase;
            }
        }
        for (const std::uint64_t limb : wide)
            product.limbs_.push_back(static_cast<std::uint32_t>(limb));
        product.negative_ = a.negative_ != b.negative_;
        product.Trim();
        return product;
    }

    friend std::strong_ordering operator<=>(const TBigInt &a, const TBigInt &b)
    {
        if (a.negative_ != b.negative_)
            return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
        // Between two negatives the larger magnitude is the lesser number: for −7 and −3 the
        // magnitudes give 1, which is turned to −1.
        const int magnitude = CompareMagnitudes(a, b);
        const int signed_ = a.negative_ ? -magnitude : magnitude;
        return signed_ < 0    ? std::strong_ordering::less
                : signed_ > 0 ? std::strong_ordering::greater
                              : std::strong_ordering::equal;
    }
    // Needed beside <=> because a hand-written <=> does not supply == by itself.
    friend bool operator==(const TBigInt &a, const TBigInt &b)
    {
        return (a <=> b) == std::strong_ordering::equal;
    }

    // The value when it fits in 128 bits.
    __int128 Small() const
    {
        // Four limbs reach at most 10^36 − 1, well inside a signed 128-bit integer. Anything with
        // a fifth limb throws, even a value such as 10^36 that 128 bits could hold.
        if (limbs_.size() > 4)
            throw std::overflow_error("too large");
        __int128 value = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;)
            value = value * kBase + limbs_[i];
        return negative_ ? -value : value;
    }

    long double Approximate() const
    {
        long double value = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;)
            value = value * kBase + limbs_[i];
        return negative_ ? -value : value;
    }

private:
    // With nine decimal digits to a limb, each limb fits in 32 bits and a product of two fits in
    // 64.
    static constexpr std::uint64_t kBase = 1000000000;

    // Restores the invariant that the top limb is not zero and that zero is an empty, non-negative
    // number. It must run after the sign is set, or zero could end up negative.
    void Trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
        if (limbs_.empty())
            negative_ = false;
    }

    // Counting limbs first is valid only for trimmed operands; a leading zero limb would make a
    // number look larger.
    static int CompareMagnitudes(const TBigInt &a, const TBigInt &b)
    {
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i])
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

    static TBigInt AddMagnitudes(const TBigInt &a, const TBigInt &b)
    {
        TBigInt sum;
        std::uint64_t carry = 0;
        // A carry left after the longer operand adds one more limb: 999999999 + 1 gives limbs 0
        // and 1.
        for (std::size_t i = 0; i < std::max(a.limbs_.size(), b.limbs_.size()) || carry; ++i) {
            const std::uint64_t term = carry + (i < a.limbs_.size() ? a.limbs_[i] : 0)
                    + (i < b.limbs_.size() ? b.limbs_[i] : 0);
            sum.limbs_.push_back(static_cast<std::uint32_t>(term % kBase));
            carry = term / kBase;
        }
        return sum;
    }

    // |a| − |b| for |a| ≥ |b|.
    static TBigInt SubtractMagnitudes(const TBigInt &a, const TBigInt &b)
    {
        TBigInt difference;
        std::int64_t borrow = 0;
        // A limb that falls below zero borrows 10^9 from the next: 10^9 − 1 gives limbs 999999999
        // and 0. The top zero is left for the caller to trim.
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            std::int64_t term = std::int64_t(a.limbs_[i]) - borrow
                    - (i < b.limbs_.size() ? std::int64_t(b.limbs_[i]) : 0);
            borrow = term < 0 ? 1 : 0;
            if (term < 0)
                term += kBase;
            difference.limbs_.push_back(static_cast<std::uint32_t>(term));
        }
        return difference;
    }

    // Least significant limb first: 1234567890123 is held as 567890123, 1234.
    std::vector<std::uint32_t> limbs_;
    bool negative_ = false;
};

// A fraction of whole numbers, its denominator positive.
struct TExact {
    TBigInt Numerator;
    TBigInt Denominator = 1;

    friend TExact operator+(const TExact &a, const TExact &b)
    {
        return { a.Numerator * b.Denominator + b.Numerator * a.Denominator,
                 a.Denominator * b.Denominator };
    }
    friend TExact operator-(const TExact &a, const TExact &b)
    {
        return { a.Numerator * b.Denominator - b.Numerator * a.Denominator,
                 a.Denominator * b.Denominator };
    }
    friend TExact operator*(const TExact &a, const TExact &b)
    {
        return { a.Numerator * b.Numerator, a.Denominator * b.Denominator };
    }
    friend TExact operator/(const TExact &a, const TExact &b)
    {
        if (b.Numerator.IsZero())
            throw std::domain_error("division by zero");
        TExact quotient{ a.Numerator * b.Denominator, a.Denominator * b.Numerator };
        // A negative divisor leaves the denominator negative, so both signs are flipped: 1 / (−2)
        // becomes −1 / 2. Comparison depends on this.
        if (quotient.Denominator.IsNegative())
            quotient = { -quotient.Numerator, -quotient.Denominator };
        return quotient;
    }
    friend TExact operator-(const TExact &a) { return { -a.Numerator, a.Denominator }; }
    friend std::strong_ordering operator<=>(const TExact &a, const TExact &b)
    {
        // Cross-multiplying keeps the order only while both denominators are positive. It also
        // makes 1/2 equal to 2/4.
        return a.Numerator * b.Denominator <=> b.Numerator * a.Denominator;
    }
    friend bool operator==(const TExact &a, const TExact &b)
    {
        return (a <=> b) == std::strong_ordering::equal;
    }

    long double Approximate() const { return Numerator.Approximate() / Denominator.Approximate(); }
};

// 10^n as a whole number.
inline TBigInt PowerOfTen(int n)
{
    TBigInt power = 1;
    for (int i = 0; i < n; ++i)
        power = power * TBigInt(10);
    return power;
}

// Whether exact, rounded half away from zero to the decimals of shown (a decimal of `decimals`
// places), gives shown.
inline bool RoundsHalfAwayTo(const TExact &exact, const TExact &shown, int decimals)
{
    // Half a unit of the last place shown: 1/20 for one decimal.
    const TExact half{ 1, PowerOfTen(decimals) * TBigInt(2) };
    const TExact low = shown - half;
    const TExact high = shown + half;
    const TExact zero{ 0 };
    // The end nearer zero belongs to the range and the farther one does not: 1.3 stands for 1.25
    // up to but not including 1.35. Below zero this is mirrored.
    if (shown > zero)
        return exact >= low && exact < high;
    if (shown < zero)
        return exact > low && exact <= high;
    // Both ends are out for zero, since 0.05 rounds to 0.1 and −0.05 to −0.1.
    return exact > low && exact < high;
}
