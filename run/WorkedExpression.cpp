/*
 * Builds formulas as trees of shared, read-only nodes and walks each tree to write it in symbols,
 * to write it with numbers, or to evaluate it with an error bound. A leaf holds only an index into
 * a TWorkedValues table, so raising a value's decimals there changes both the written and the
 * evaluated formula without rebuilding the tree. Evaluation reads each number back from its own
 * shown text, so the result follows from the digits on the page. A term must therefore be used
 * with the table that gave its ids.
 */
#include "run/WorkedExpression.h"

#include "run/WorkedNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A new kind needs its own case in both Write and EvaluateNode, and in Binding too if it is an
// operator: the default there ranks it with single numbers, which get no brackets for binding.
enum class TTermKind {
    Value,
    Unknown,
    Sum,
    Difference,
    Product,
    Quotient,
    Negation,
    Power,
    Magnitude,
    Cosine,
    WholePart,
};

// Sum, difference, product and quotient have two operands, the other operators one, the leaves
// none. Id keeps −1 except in a value, so it may index the table only after Kind is checked.
struct TTermNode {
    TTermKind Kind;
    std::vector<TTerm> Operands;
    int Id = -1;      // of a value
    int Exponent = 0; // of a power
    std::string Name; // of the unknown
};

int TWorkedValues::Stored(std::string symbol, Extended value, int decimals, int mostDecimals)
{
    // Asking for 4 decimals where mostDecimals is 2 shows 2, and the same 2 becomes the fewest.
    // The braces below fill TWorkedValue by position, so its field order matters here.
    const int shown = std::min(decimals, mostDecimals);
    values_.push_back({ std::move(symbol), value, shown, mostDecimals, shown, mostDecimals });
    return static_cast<int>(values_.size()) - 1;
}

int TWorkedValues::Written(const std::string &text, std::string symbol)
{
    TWorkedValue value;
    value.Symbol = symbol.empty() ? text : std::move(symbol);
    // The number is read from the text itself, so a constant evaluates to what is written.
    // Decimals stay 0 and have no effect, because a fixed value is shown as Text.
    value.Value = WorkedValue(text, separator_);
    value.Fixed = true;
    value.Text = text;
    values_.push_back(std::move(value));
    return static_cast<int>(values_.size()) - 1;
}

std::string TWorkedValues::Text(int id) const
{
    const TWorkedValue &value = (*this)[id];
    return value.Fixed ? value.Text : WorkedNumber(value.Value, value.Decimals, separator_);
}

Extended TWorkedValues::Shown(int id) const
{
    // Searches for the decimals a step needs read the same numbers over and over.
    const auto key = std::make_pair(id, (*this)[id].Decimals);
    const auto known = shown_.find(key);
    if (known != shown_.end())
        return known->second;
    // Formatting and reading back does the rounding: 0.86603 at 4 decimals becomes "0,8660" and
    // counts as 0.866 from here on.
    const Extended value = WorkedValue(Text(id), separator_);
    shown_.emplace(key, value);
    return value;
}

namespace {

TTerm Make(TTermKind kind, std::vector<TTerm> operands)
{
    auto node = std::make_shared<TTermNode>();
    node->Kind = kind;
    node->Operands = std::move(operands);
    return TTerm(std::move(node));
}

// How tightly a term binds: a sum loosest, a single number or a bracketed form tightest.
int Binding(const TTermNode &node)
{
    switch (node.Kind) {
    case TTermKind::Sum:
    case TTermKind::Difference:
        return 1;
    case TTermKind::Product:
    case TTermKind::Quotient:
        return 2;
    case TTermKind::Negation:
        return 3;
    case TTermKind::Power:
        return 4;
    // Values and the unknown, and also magnitude, cosine and whole part, whose own signs already
    // enclose their content.
    default:
        return 5;
    }
}

const char *Superscript(int exponent)
{
    switch (exponent) {
    case 2:
        return "²";
    case 3:
        return "³";
    case 4:
        return "⁴";
    // Stands for exponent 6. Power does not check its exponent, so callers must keep to 2, 3, 4
    // and 6 for the text to agree with the evaluation.
    default:
        return "⁶";
    }
}

std::string Write(const TTermNode &node, const TWorkedValues &values, bool numbers);

std::string Bracketed(const TTermNode &node, const TWorkedValues &values, bool numbers,
                      bool bracket)
{
    const std::string text = Write(node, values, numbers);
    return bracket ? "(" + text + ")" : text;
}

bool NegativeNumber(const TTermNode &node, const TWorkedValues &values, bool numbers)
{
    // Judged by the shown text, not the stored value: −0.001 at 2 decimals loses its minus sign
    // and needs no brackets. A fixed text counts only when it opens with kMinusSign, not with a
    // hyphen.
    return numbers && node.Kind == TTermKind::Value && values.Text(node.Id).starts_with(kMinusSign);
}

std::string Write(const TTermNode &node, const TWorkedValues &values, bool numbers)
{
    // Brackets for negative numbers are added here, around operands, so a formula that is a single
    // negative number stands without them.
    const auto operand = [&](std::size_t index, bool bracket) {
        const TTermNode &inner = node.Operands[index].Node();
        return Bracketed(inner, values, numbers, bracket || NegativeNumber(inner, values, numbers));
    };
    const int binding = Binding(node);
    const auto binary = [&](const char *sign) {
        const int left = Binding(node.Operands[0].Node());
        const int right = Binding(node.Operands[1].Node());
        // The right operand of a difference or a quotient keeps its brackets at equal binding.
        const bool strict = node.Kind == TTermKind::Difference || node.Kind == TTermKind::Quotient;
        // With equal binding, a − (b + c) keeps its brackets, while a + (b − c) is written a + b −
        // c, which has the same value.
        return operand(0, left < binding) + sign
                + operand(1, right < binding || (strict && right == binding));
    };
    switch (node.Kind) {
    case TTermKind::Value:
        return numbers ? values.Text(node.Id) : values[node.Id].Symbol;
    case TTermKind::Unknown:
        return node.Name;
    case TTermKind::Sum:
        return binary(" + ");
    case TTermKind::Difference:
        return binary(" − ");
    case TTermKind::Product:
        return binary(" · ");
    case TTermKind::Quotient:
        return binary(" / ");
    case TTermKind::Negation:
        // A power needs no brackets under the minus, "−a²", but a product or a sum does, "−(a ·
        // b)".
        return kMinusSign + operand(0, Binding(node.Operands[0].Node()) < 4);
    case TTermKind::Power:
        return operand(0, Binding(node.Operands[0].Node()) < 5) + Superscript(node.Exponent);
    case TTermKind::Magnitude:
        return "|" + Write(node.Operands[0].Node(), values, numbers) + "|";
    case TTermKind::Cosine:
        return "cos(" + Write(node.Operands[0].Node(), values, numbers) + ")";
    case TTermKind::WholePart:
        return "⌊" + Write(node.Operands[0].Node(), values, numbers) + "⌋";
    }
    return {};
}

// The rounding unit of Extended arithmetic, with room for the conversion of each shown number.
constexpr Extended kUnit = std::numeric_limits<Extended>::epsilon();

// Each result carries the error of its operands and of its own rounding: a first-order bound
// for the short formulas of the working, many times the true one.
TEvaluation Evaluated(Extended value, Extended error)
{
    // The added share is relative to the result, and Whole stays false even if the value happens
    // to be whole.
    return { value, error + 4 * kUnit * std::fabs(value) };
}

// Whole numbers up to this size are exact in Extended, and so are their sums, differences,
// products and quotients that stay whole and below it.
constexpr Extended kExactWhole = 9223372036854775807.0L; // 2^63 − 1

bool IsExactWhole(Extended value)
{
    // NaN and infinity fail the first comparison, so neither is ever taken for a whole number.
    return std::fabs(value) < kExactWhole && std::trunc(value) == value;
}

// value, worked from whole operands: exact when it is whole too, as "b · h² / 6" for 100 × 150.
TEvaluation WorkedWhole(const TEvaluation &a, const TEvaluation &b, Extended value,
                        TEvaluation rounded)
{
    // For 100 · 150² / 6 the steps are 22500, 2250000 and 375000, all whole, so the error stays 0.
    // The first step that leaves the whole numbers falls back to the rounded bound.
    if (a.Whole && b.Whole && IsExactWhole(value))
        return { value, 0, true };
    return rounded;
}

// Works bottom up from the operands' values and errors. An undecided step yields NaN, which every
// operator above passes on to the root, so the caller has to test for it before using Error.
TEvaluation EvaluateNode(const TTermNode &node, const TWorkedValues &values, Extended unknown)
{
    const auto operand = [&](std::size_t index) {
        return EvaluateNode(node.Operands[index].Node(), values, unknown);
    };
    switch (node.Kind) {
    case TTermKind::Value: {
        const Extended shown = values.Shown(node.Id);
        if (IsExactWhole(shown))
            return { shown, 0, true };
        return Evaluated(shown, 0);
    }
    case TTermKind::Unknown:
        // The unknown counts as rounded even when a whole number is passed, so what is worked from
        // it is not exact until a whole part is taken.
        return Evaluated(unknown, 0);
    case TTermKind::Sum:
    case TTermKind::Difference: {
        const TEvaluation a = operand(0);
        const TEvaluation b = operand(1);
        const Extended value = node.Kind == TTermKind::Sum ? a.Value + b.Value : a.Value - b.Value;
        // The rounding allowance follows the operands, not the result: in 1000,1 − 1000,0 the
        // difference is only 0,1, but the errors of both thousands remain in it.
        return WorkedWhole(
                a, b, value,
                Evaluated(value,
                          a.Error + b.Error
                                  + 4 * kUnit * (std::fabs(a.Value) + std::fabs(b.Value))));
    }
    case TTermKind::Product: {
        const TEvaluation a = operand(0);
        const TEvaluation b = operand(1);
        return WorkedWhole(a, b, a.Value * b.Value,
                           Evaluated(a.Value * b.Value,
                                     a.Error * std::fabs(b.Value) + b.Error * std::fabs(a.Value)
                                             + a.Error * b.Error));
    }
    case TTermKind::Quotient: {
        const TEvaluation a = operand(0);
        const TEvaluation b = operand(1);
        // The smallest size the divisor can have within its error. If that reaches zero, the
        // quotient has no bound; the negated test also catches NaN.
        const Extended below = std::fabs(b.Value) - b.Error;
        if (!(below > 0))
            return { std::numeric_limits<Extended>::quiet_NaN(), 0 };
        const Extended quotient = a.Value / b.Value;
        // Whole only when it divides evenly: the product back is exact then.
        const bool even = a.Whole && b.Whole && IsExactWhole(quotient)
                && quotient * b.Value == a.Value;
        if (even)
            return { quotient, 0, true };
        // Dividing by the smallest possible divisor, not by the computed one, keeps this an upper
        // bound.
        return Evaluated(quotient, (a.Error + std::fabs(quotient) * b.Error) / below);
    }
    case TTermKind::Negation: {
        const TEvaluation a = operand(0);
        return { -a.Value, a.Error, a.Whole };
    }
    case TTermKind::Power: {
        const TEvaluation a = operand(0);
        TEvaluation power = a;
        // Starts at 1 because power already holds the first factor. Multiplying step by step lets
        // whole bases stay exact: 150 to the third is 22500, then 3375000.
        for (int i = 1; i < node.Exponent; ++i)
            power = WorkedWhole(power, a, power.Value * a.Value,
                                Evaluated(power.Value * a.Value,
                                          power.Error * std::fabs(a.Value)
                                                  + a.Error * std::fabs(power.Value)
                                                  + power.Error * a.Error));
        return power;
    }
    case TTermKind::Magnitude: {
        const TEvaluation a = operand(0);
        return { std::fabs(a.Value), a.Error, a.Whole };
    }
    case TTermKind::Cosine: {
        // The slope of the cosine is at most 1: the angle's error passes through unchanged.
        const TEvaluation a = operand(0);
        // The extra allowance is absolute, because one proportional to the result would vanish for
        // a cosine near zero.
        return Evaluated(std::cos(a.Value), a.Error + 8 * kUnit);
    }
    case TTermKind::WholePart: {
        const TEvaluation a = operand(0);
        const Extended whole = std::trunc(a.Value);
        // Must come before the nearness test: a whole operand lies at distance 0 with error 0 and
        // would be rejected there as undecided.
        if (a.Whole)
            return a;
        // Near a whole number the fraction dropped is not decided: no value.
        if (std::fabs(a.Value - std::round(a.Value)) <= a.Error)
            return { std::numeric_limits<Extended>::quiet_NaN(), 0 };
        // Away from a whole number the operand's error cannot change the result, so it is dropped:
        // 3,7 gives exactly 3.
        return { whole, 0, IsExactWhole(whole) };
    }
    }
    return {};
}

void CollectStored(const TTermNode &node, const TWorkedValues &values, std::vector<int> &ids)
{
    // Ids come in the order the values first appear, left to right. Fixed values are left out, as
    // their decimals cannot be changed.
    if (node.Kind == TTermKind::Value && !values[node.Id].Fixed
        && std::find(ids.begin(), ids.end(), node.Id) == ids.end())
        ids.push_back(node.Id);
    for (const TTerm &operand : node.Operands)
        CollectStored(operand.Node(), values, ids);
}

} // namespace

// The id is not checked here; one outside the table throws std::out_of_range when the term is
// written or evaluated.
TTerm Value(int id)
{
    auto node = std::make_shared<TTermNode>();
    node->Kind = TTermKind::Value;
    node->Id = id;
    return TTerm(std::move(node));
}

// The name serves the text alone. Evaluate puts one number in for every unknown, so a term can
// have only one, whatever the names.
TTerm Unknown(std::string name)
{
    auto node = std::make_shared<TTermNode>();
    node->Kind = TTermKind::Unknown;
    node->Name = std::move(name);
    return TTerm(std::move(node));
}

// Nothing is computed or simplified: the operators only record structure, with C++ precedence
// shaping the tree, so a - b - c groups from the left and is written without brackets.
TTerm operator+(const TTerm &a, const TTerm &b)
{
    return Make(TTermKind::Sum, { a, b });
}

TTerm operator-(const TTerm &a, const TTerm &b)
{
    return Make(TTermKind::Difference, { a, b });
}

TTerm operator*(const TTerm &a, const TTerm &b)
{
    return Make(TTermKind::Product, { a, b });
}

TTerm operator/(const TTerm &a, const TTerm &b)
{
    return Make(TTermKind::Quotient, { a, b });
}

TTerm operator-(const TTerm &a)
{
    return Make(TTermKind::Negation, { a });
}

TTerm Power(const TTerm &base, int exponent)
{
    auto node = std::make_shared<TTermNode>();
    node->Kind = TTermKind::Power;
    node->Operands = { base };
    node->Exponent = exponent;
    return TTerm(std::move(node));
}

TTerm Magnitude(const TTerm &a)
{
    return Make(TTermKind::Magnitude, { a });
}

TTerm Cosine(const TTerm &angle)
{
    return Make(TTermKind::Cosine, { angle });
}

TTerm WholePart(const TTerm &a)
{
    return Make(TTermKind::WholePart, { a });
}

std::string SymbolsOf(const TTerm &term, const TWorkedValues &values)
{
    return Write(term.Node(), values, false);
}

// Uses the decimals set at the moment of the call; a text taken earlier does not follow later
// changes in the table.
std::string NumbersOf(const TTerm &term, const TWorkedValues &values)
{
    return Write(term.Node(), values, true);
}

TEvaluation Evaluate(const TTerm &term, const TWorkedValues &values, Extended unknown)
{
    return EvaluateNode(term.Node(), values, unknown);
}

std::vector<int> StoredValuesOf(const TTerm &term, const TWorkedValues &values)
{
    std::vector<int> ids;
    CollectStored(term.Node(), values, ids);
    return ids;
}
