/*
 * Recomputes the worked steps of composed documents from their printed strings and holds the
 * answers against the printed results. CheckCase runs one input and composes its document;
 * TDocumentChecker walks the steps, reads numbers with ParseShown, builds a tree with TParser and
 * evaluates it with Exact. Problems are collected in a TFindings shared by the documents of a
 * test, and ExpectClean turns the counts into failures at the end, so one run shows the faults of
 * many documents. The texts seen for a symbol are compared after all steps and tables of a
 * document have been read.
 */
#include "calc/Calculation.h"
#include "run/CalculationWorking.h"
#include "run/QuantityWording.h"
#include "run/RunDocumentContent.h"
#include "tests/calc/DefaultInput.h"
#include "tests/run/ExactDecimal.h"
#include "tests/run/RandomRoofs.h"
#include "tests/run/RecordOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Every worked step of many documents recomputed as a reader with exact decimal arithmetic would
// recompute it from the strings the page paints: the numbers put in give the shown result when
// rounded half away from zero, a root lies within its shown rounding, a verdict's numbers tell
// it, and a quantity reads the same in every step and table. No number carries binary noise, an
// exponent or a hyphen-minus.

namespace {

// The minus sign and the gap each take three bytes in UTF-8, so they are matched and removed as
// strings, never as single chars.
constexpr std::string_view kMinus = "−";
constexpr std::string_view kGap = "\u202F";

// A decimal as the document writes it: «−», narrow gaps between thousands, the run's separator.
struct TShown {
    // The number as a fraction, free of binary rounding: 1406,3 is held as 14063 / 10.
    TExact Value;
    // Digits printed after the separator, trailing zeros included; they tell to which place the
    // result was rounded.
    int Decimals = 0;
};

// Reads one printed number, or gives nothing if a foreign character stands in it. Digits are
// gathered without gaps and separator and then divided by a power of ten: −1 234,50 gives the
// digits 123450 and 2 decimals, so −123450 / 100. Gaps are skipped wherever they stand; their
// grouping is not checked.
std::optional<TShown> ParseShown(std::string_view text, char separator)
{
    bool negative = false;
    if (text.starts_with(kMinus)) {
        negative = true;
        text.remove_prefix(kMinus.size());
    }
    std::string digits;
    // −1 means that no separator has been met yet. The first one sets 0, and a second one falls
    // through to the refusal below.
    int decimals = -1;
    while (!text.empty()) {
        if (text.starts_with(kGap)) {
            text.remove_prefix(kGap.size());
            continue;
        }
        const char c = text.front();
        if (c == separator && decimals < 0)
            decimals = 0;
        else if (c >= '0' && c <= '9') {
            digits += c;
            if (decimals >= 0)
                ++decimals;
        } else
            return std::nullopt;
        text.remove_prefix(1);
    }
    // An empty text, a lone sign or a lone separator is no number.
    if (digits.empty())
        return std::nullopt;
    // A whole number has met no separator, so its −1 becomes 0 decimals.
    decimals = std::max(decimals, 0);
    TExact value{ TBigInt::Digits(digits), PowerOfTen(decimals) };
    return TShown{ negative ? -value : value, decimals };
}

// The numbers line as an expression: + − · / with the usual binding, unary «−», powers written
// as superscripts, brackets, |…|, ⌊…⌋ and cos(…), numbers and the unknown x.
struct TNode {
    enum TKind { Number, Unknown, Add, Sub, Mul, Div, Neg, Pow, Abs, Floor, Cos } Kind;
    // Set for Number alone, as Exponent is set for Pow alone.
    TExact Value;
    int Exponent = 0;
    // Add, Sub, Mul and Div hold two operands, Neg, Pow, Abs, Floor and Cos one, Number and
    // Unknown none. Exact relies on this and reads them without checking the count.
    std::vector<std::shared_ptr<TNode>> Operands;
};
using TNodePtr = std::shared_ptr<TNode>;

// A recursive descent over a text that shrinks from the front as tokens are taken. Sum, Product,
// Unary, Powered and Atom run from the loosest binding to the tightest, and Atom goes back to Sum
// inside brackets. The parser holds a view, so the text must outlive it, and one parser reads one
// expression. What it cannot read it reports by throwing, and CheckStep turns that into a finding.
class TParser
{
public:
    TParser(std::string_view text, char separator) : text_(text), separator_(separator) { }

    TNodePtr Whole()
    {
        TNodePtr node = Sum();
        Skip();
        // Text left after a complete sum is an error; without this test "3 5" would be read as 3.
        if (!text_.empty())
            throw std::runtime_error("unread: " + std::string(text_));
        return node;
    }

private:
    void Skip()
    {
        while (text_.starts_with(' '))
            text_.remove_prefix(1);
    }
    // Takes the token if it stands next after any blanks. On a miss only the blanks are gone, so
    // alternatives can be tried one after another.
    bool Take(std::string_view token)
    {
        Skip();
        if (!text_.starts_with(token))
            return false;
        text_.remove_prefix(token.size());
        return true;
    }
    static TNodePtr Make(TNode::TKind kind, std::vector<TNodePtr> operands)
    {
        auto node = std::make_shared<TNode>();
        node->Kind = kind;
        node->Operands = std::move(operands);
        return node;
    }

    TNodePtr Sum()
    {
        // What has been read so far becomes the left operand of the next sign, so 8 − 3 − 2 is
        // grouped as (8 − 3) − 2 = 3.
        TNodePtr node = Product();
        for (;;) {
            // A binary sign stands between blanks; a unary minus sticks to its operand.
            if (Take("+ "))
                node = Make(TNode::Add, { node, Product() });
            else if (Take("− "))
                node = Make(TNode::Sub, { node, Product() });
            else
                return node;
        }
    }
    TNodePtr Product()
    {
        // Grouping from the left matters for division as well: 12 / 2 · 3 is (12 / 2) · 3 = 18.
        TNodePtr node = Unary();
        for (;;) {
            if (Take("· "))
                node = Make(TNode::Mul, { node, Unary() });
            else if (Take("/ "))
                node = Make(TNode::Div, { node, Unary() });
            else
                return node;
        }
    }
    TNodePtr Unary()
    {
        Skip();
        // A minus right before a digit is left to Atom as part of the number; before anything
        // else, such as a bracket or x, it makes a Neg node. The size is tested before IsDigit
        // looks past the sign. Take cannot miss here, since the sign has just been seen.
        if (text_.starts_with(kMinus) && !(text_.size() > kMinus.size() && IsDigit(kMinus.size())))
            return Take(kMinus) ? Make(TNode::Neg, { Unary() }) : nullptr;
        return Powered();
    }
    // Does not check the index: callers compare it with the size first.
    bool IsDigit(std::size_t at) const { return text_[at] >= '0' && text_[at] <= '9'; }
    TNodePtr Powered()
    {
        // A superscript must follow its atom directly, so the text is asked without skipping
        // blanks. Exponents 2, 3, 4 and 6 are known; another one stays unread and makes the parse
        // fail.
        TNodePtr node = Atom();
        for (;;) {
            int exponent = 0;
            for (const auto &[mark, n] : { std::pair{ "²", 2 }, std::pair{ "³", 3 },
                                           std::pair{ "⁴", 4 }, std::pair{ "⁶", 6 } })
                if (text_.starts_with(mark)) {
                    text_.remove_prefix(std::string_view(mark).size());
                    exponent = n;
                }
            if (exponent == 0)
                return node;
            TNodePtr power = Make(TNode::Pow, { node });
            power->Exponent = exponent;
            node = power;
        }
    }
    TNodePtr Atom()
    {
        Skip();
        if (Take("cos(")) {
            TNodePtr inner = Sum();
            Expect(")");
            return Make(TNode::Cos, { inner });
        }
        if (Take("(")) {
            TNodePtr inner = Sum();
            Expect(")");
            return inner;
        }
        // Opening and closing bars look alike. A bar where an operand is due opens a magnitude;
        // the inner Sum stops at the next bar after an operand, because no sign begins with one.
        if (Take("|")) {
            TNodePtr inner = Sum();
            Expect("|");
            return Make(TNode::Abs, { inner });
        }
        if (Take("⌊")) {
            TNodePtr inner = Sum();
            Expect("⌋");
            return Make(TNode::Floor, { inner });
        }
        if (Take("x"))
            return Make(TNode::Unknown, {});
        // A number: an optional «−», digits, gaps and the separator.
        std::size_t length = text_.starts_with(kMinus) ? kMinus.size() : 0;
        // Measures the stretch first and lets ParseShown judge it, so 1,2,3 is taken whole and
        // refused rather than read as 1,2. Where no number stands the stretch is empty and is
        // refused in the same way.
        while (length < text_.size()) {
            if (text_.substr(length).starts_with(kGap))
                length += kGap.size();
            else if (IsDigit(length) || text_[length] == separator_)
                ++length;
            else
                break;
        }
        const auto shown = ParseShown(text_.substr(0, length), separator_);
        if (!shown)
            throw std::runtime_error("no number at: " + std::string(text_));
        text_.remove_prefix(length);
        auto node = Make(TNode::Number, {});
        node->Value = shown->Value;
        return node;
    }
    void Expect(std::string_view token)
    {
        if (!Take(token))
            throw std::runtime_error("expected " + std::string(token)
                                     + " at: " + std::string(text_));
    }

    std::string_view text_;
    char separator_;
};

// The exact value; a cosine is taken of the exact angle in Extended, which is all a reader's
// tables give too, and its value kept as the exact decimal of that Extended.
TExact Exact(const TNode &node, const TExact &x)
{
    // Operands are evaluated when a case asks for them, and x is handed down unchanged. A tree
    // without the unknown never reads it, so CheckComputed can pass an empty value.
    const auto operand = [&](std::size_t at) { return Exact(*node.Operands[at], x); };
    switch (node.Kind) {
    case TNode::Number:
        return node.Value;
    case TNode::Unknown:
        return x;
    case TNode::Add:
        return operand(0) + operand(1);
    case TNode::Sub:
        return operand(0) - operand(1);
    case TNode::Mul:
        return operand(0) * operand(1);
    case TNode::Div:
        return operand(0) / operand(1);
    case TNode::Neg:
        return -operand(0);
    case TNode::Pow: {
        const TExact base = operand(0);
        // Repeated multiplication keeps the power an exact fraction; exponent 3 multiplies twice.
        TExact power = base;
        for (int i = 1; i < node.Exponent; ++i)
            power = power * base;
        return power;
    }
    case TNode::Abs: {
        const TExact value = operand(0);
        return value < TExact{ 0 } ? -value : value;
    }
    case TNode::Floor: {
        const TExact value = operand(0);
        // Whole-number division drops the fraction, which is the floor for a value of zero or
        // more: 7 / 2 gives 3. Small must be able to hold both parts.
        const __int128 whole = value.Numerator.Small() / value.Denominator.Small();
        return TExact{ TBigInt(static_cast<std::int64_t>(whole)) };
    }
    case TNode::Cos: {
        const long double cosine = std::cos(operand(0).Approximate());
        // To 18 decimals: far finer than any shown cosine.
        const long double scaled = std::round(cosine * 1e18L);
        // A cosine is at most 1 in size, so the scaled value stays within 10^18 and fits a signed
        // 64-bit integer, which reaches about 9.2·10^18.
        return TExact{ TBigInt(static_cast<std::int64_t>(scaled)), PowerOfTen(18) };
    }
    }
    // Each kind listed above returns on its own; this line serves a value outside the enumeration.
    return {};
}

// What a check found, per kind, with the first few lines that show it.
struct TFindings {
    int Steps = 0;
    int Documents = 0;
    // The full number of findings per kind, on which ExpectClean decides; Examples keeps the first
    // four of each for the failure message.
    std::map<std::string, int> Counts;
    std::vector<std::string> Examples;

    void Add(const std::string &kind, const std::string &where)
    {
        // A few lines of each kind.
        if (++Counts[kind] <= 4)
            Examples.push_back(kind + ": " + where);
    }
};

// The leaves of a line written with the working's signs: each blank-separated chunk that is not a
// sign, without its brackets, bars and superscripts.
std::vector<std::string> Leaves(const std::string &line)
{
    // The line is cut at blanks, so it must have them around its signs. A unary minus stays on its
    // leaf, as in −3,4641. The symbols and the numbers of one formula are meant to give lists of
    // equal length, which Align then pairs by position.
    std::vector<std::string> leaves;
    std::size_t at = 0;
    // The bound includes the size itself; after the last chunk, which has no blank behind it, at
    // becomes size + 1 and the loop ends.
    while (at <= line.size()) {
        std::size_t end = line.find(' ', at);
        if (end == std::string::npos)
            end = line.size();
        std::string chunk = line.substr(at, end - at);
        at = end + 1;
        // "cos α" is one symbol.
        if (chunk.ends_with("cos") && line.compare(at, std::string_view("α").size(), "α") == 0) {
            chunk += " α";
            at += std::string_view("α").size() + 1;
        }
        if (chunk.empty() || chunk == "+" || chunk == "−" || chunk == "·" || chunk == "/"
            || chunk == "=")
            continue;
        // Marks come in layers, so the peeling repeats until a pass removes nothing: b²)) loses
        // one bracket in the first pass and the other bracket and the superscript in the second.
        for (bool stripped = true; stripped;) {
            stripped = false;
            for (std::string_view front : { "cos(", "(", "|", "⌊" })
                if (std::string_view(chunk).starts_with(front)) {
                    chunk.erase(0, front.size());
                    stripped = true;
                }
            for (std::string_view back : { ")", "|", "⌋", "²", "³", "⁴", "⁶" })
                if (std::string_view(chunk).ends_with(back)) {
                    chunk.erase(chunk.size() - back.size());
                    stripped = true;
                }
        }
        if (!chunk.empty())
            leaves.push_back(chunk);
    }
    return leaves;
}

// Binary noise in a shown number: a run of five nines or zeros in the fraction before a last
// digit, or a fraction ending in five zeros.
bool Noisy(const std::string &number, char separator)
{
    // A number without a fraction cannot be noisy, so zeros at the end of 14000000 do not count.
    // 0,30000001 does, having five zeros right before its last digit; 0,30001 does not.
    const std::size_t point = number.find(separator);
    if (point == std::string::npos)
        return false;
    const std::string fraction = number.substr(point + 1);
    static const std::regex noise("(99999|00000)[1-9]|00000$");
    return std::regex_search(fraction, noise);
}

// Checks one document and is used once, because its maps fill up during Check and are not cleared.
// The content and the findings are held by reference and must outlive it. Steps record the texts
// of their results at once, while texts of operands and table cells wait in operandTexts_; at the
// end a symbol that shows more texts than it may is reported.
class TDocumentChecker
{
public:
    TDocumentChecker(const TRunDocumentContent &content, char separator, TFindings &findings,
                     std::string name)
        : content_(content), separator_(separator), findings_(findings), name_(std::move(name))
    { }

    void Check()
    {
        ++findings_.Documents;
        for (const TWorkingSection &section : content_.Working)
            for (const TWorkingStep &step : section.Steps)
                CheckStep(step);
        // Has to stand between the steps and the comparison below: it files the waiting texts
        // under symbols the steps have recorded, and the comparison needs them all.
        CheckTables();
        // A quantity shows one text; one converted to another unit, its two texts.
        for (const auto &[symbol, texts] : shown_) {
            // A converted quantity may show either text of its conversion, such as 3,4641 in
            // metres and 3464,1 in millimetres, but no third one. std::includes needs sorted
            // ranges, which the sets provide.
            const auto conversion = converted_.find(symbol);
            const bool one = conversion == converted_.end()
                    ? texts.size() == 1
                    : std::includes(conversion->second.begin(), conversion->second.end(),
                                    texts.begin(), texts.end());
            if (!one)
                findings_.Add("two values", name_ + " " + symbol + ": " + Join(texts));
        }
        for (const std::string &text : AllTexts())
            CheckTypography(text);
        // The assumptions say why a step reads "≈", where one does.
        const bool said = std::ranges::any_of(content_.Assumptions, [](const std::string &line) {
            return line.find("«≈»") != std::string::npos;
        });
        // Both directions count: a note without an approximate step, and an approximate step
        // without the note.
        if (said != approximate_)
            findings_.Add("note on «≈» where it does not belong or missing", name_);
    }

private:
    static std::string Join(const std::set<std::string> &texts)
    {
        std::string joined;
        for (const std::string &text : texts)
            joined += (joined.empty() ? "" : " | ") + text;
        return joined;
    }

    // A value shown for a symbol that some step works out or gives; the typed values are written
    // in each step's unit and are no quantity of their own.
    void Note(const std::string &symbol, const std::string &text)
    {
        if (resultSymbols_.contains(symbol))
            shown_[symbol].insert(text);
    }

    std::string Number(const std::string &result) const
    {
        // Cuts off the unit at the first blank. The gaps between thousands are a different
        // character and do not end the number; a result without a blank is kept whole.
        return result.substr(0, result.find(' '));
    }

    void Fail(const std::string &kind, const TWorkingStep &step)
    {
        findings_.Add(kind, name_ + " " + WorkingLine(step));
    }

    void CheckStep(const TWorkingStep &step)
    {
        ++findings_.Steps;
        // An exception from reading a step becomes a finding, so the remaining steps and documents
        // are still checked.
        try {
            switch (step.Form) {
            case TWorkingForm::Verdict:
                return CheckVerdict(step);
            case TWorkingForm::Equation:
                return CheckEquation(step);
            case TWorkingForm::Chain:
                break;
            }
            // A chain without substituted numbers states a given value, so there is nothing to
            // recompute.
            if (step.Substituted.empty())
                return Given(step);
            // A conversion substitutes just a number and its unit, as in "3,4641 м": two leaves,
            // the second no number. A product such as "2 · 3" has two leaves as well, but its
            // second is a number, so it goes on to CheckComputed.
            if (step.Substituted.find(' ') != std::string::npos
                && Leaves(step.Substituted).size() == 2 && !Leaves(step.Substituted)[1].empty()
                && !ParseShown(Leaves(step.Substituted)[1], separator_))
                return CheckConversion(step);
            CheckComputed(step);
        } catch (const std::exception &error) {
            Fail(std::string("unreadable (") + error.what() + ")", step);
        }
    }

    // Besides keeping the text, this marks the symbol as a result, which is what lets Note accept
    // further texts for it.
    void Record(const std::string &symbol, const std::string &text)
    {
        resultSymbols_.insert(symbol);
        shown_[symbol].insert(text);
    }

    void Given(const TWorkingStep &step)
    {
        const std::string symbol = step.Formula.substr(0, step.Formula.find(' '));
        const std::string number = Number(step.Result);
        if (!ParseShown(number, separator_))
            return Fail("given without a number", step);
        Record(symbol, number);
    }

    void CheckConversion(const TWorkingStep &step)
    {
        const std::size_t blank = step.Substituted.find(' ');
        const std::vector<std::string> from{ step.Substituted.substr(0, blank),
                                             step.Substituted.substr(blank + 1) };
        const std::string to = Number(step.Result);
        const std::string toUnit = step.Result.substr(step.Result.find(' ') + 1);
        const auto source = ParseShown(from[0], separator_);
        const auto target = ParseShown(to, separator_);
        if (!source || !target)
            return Fail("conversion without numbers", step);
        // Conversion factors are exact fractions: 457050 мм³ times 1 / 1000 must read 457,05 см³.
        // A pair of units not listed here is a finding, so a new conversion in the working needs
        // its factor added.
        TExact factor;
        if (from[1] == "м" && toUnit == "мм")
            factor = TExact{ 1000 };
        else if (from[1] == "мм³" && toUnit == "см³")
            factor = TExact{ 1, 1000 };
        else
            return Fail("conversion of unknown units", step);
        if (step.Approximate)
            Approximate(source->Value * factor, target->Value, step);
        else if (!RoundsHalfAwayTo(source->Value * factor, target->Value, target->Decimals))
            Fail("result not the rounding", step);
        // In a conversion the formula is the bare symbol. Both texts are entered as permitted and
        // as shown, so later operands may use the quantity in either unit.
        converted_[step.Formula].insert(from[0]);
        converted_[step.Formula].insert(to);
        Record(step.Formula, from[0]);
        Record(step.Formula, to);
    }

    // Pairs the symbols of a formula with the numbers put in for them, leaf by leaf, and stores
    // the pairs for the comparison at the end. Lists of different length end the check, since the
    // pairs would then be wrong.
    void Align(const std::string &symbols, const std::string &numbers, const TWorkingStep &step)
    {
        const std::vector<std::string> names = Leaves(symbols);
        const std::vector<std::string> values = Leaves(numbers);
        if (names.size() != values.size())
            return Fail("symbols and numbers do not align", step);
        for (std::size_t at = 0; at < names.size(); ++at) {
            std::string name = names[at];
            std::string value = values[at];
            // A minus on both sides belongs to the formula: −a against −3,4641 stores 3,4641 for
            // a. A minus on the number alone is the quantity's own sign and stays.
            if (name.starts_with(kMinus) && value.starts_with(kMinus)) {
                name.erase(0, kMinus.size());
                value.erase(0, kMinus.size());
            }
            if (!ParseShown(value, separator_) && value != "x")
                return Fail("a leaf that is no number", step);
            if (Noisy(value, separator_))
                Fail("operand with binary noise", step);
            // A leaf that reads the same in both lines is a constant of the formula, such as 8,
            // and no quantity to follow.
            if (name != value)
                operandTexts_.push_back({ name, value });
        }
    }

    void CheckComputed(const TWorkingStep &step)
    {
        const std::size_t equals = step.Formula.find(" = ");
        if (equals == std::string::npos)
            return Fail("no formula", step);
        const std::string symbol = step.Formula.substr(0, equals);
        // The part before the first " = " is the symbol; adding 3 steps over that sign to the
        // expression whose leaves must match the numbers.
        Align(step.Formula.substr(equals + 3), step.Substituted, step);
        const auto shown = ParseShown(Number(step.Result), separator_);
        if (!shown)
            return Fail("result without a number", step);
        Record(symbol, Number(step.Result));
        const TNodePtr tree = TParser(step.Substituted, separator_).Whole();
        // Nothing is rounded before the comparison, so the shown result is judged at its own
        // number of decimals: 2 / 3 shown with two must read 0,67.
        const TExact exact = Exact(*tree, {});
        if (step.Approximate)
            Approximate(exact, shown->Value, step);
        else if (!RoundsHalfAwayTo(exact, shown->Value, shown->Decimals))
            Fail("result not the rounding", step);
    }

    // A step marked "≈" is counted, and must still come close: a wrong operand would not.
    void Approximate(const TExact &exact, const TExact &shown, const TWorkingStep &step)
    {
        // Counted as a finding even when it is in order, because ExpectClean sets a ceiling on how
        // many such steps there may be.
        Fail("approximate", step);
        if (!step.Approximate || WorkingLine(step).find(" ≈ ") == std::string::npos)
            Fail("approximate without its sign", step);
        const long double gap = std::fabs(exact.Approximate() - shown.Approximate());
        // Written as a negated comparison so that a gap that is not a number, for which <= is
        // false, is reported too.
        if (!(gap <= 1e-3L * std::fabs(shown.Approximate())))
            Fail("approximate off by more than 0.1 %", step);
        approximate_ = true;
    }

    void CheckEquation(const TWorkingStep &step)
    {
        const std::string zero = " = 0";
        if (!step.Formula.ends_with(zero) || !step.Substituted.ends_with(zero))
            return Fail("equation without = 0", step);
        const std::string symbols = step.Formula.substr(0, step.Formula.size() - zero.size());
        const std::string numbers = step.Substituted.substr(0,
                                                            step.Substituted.size() - zero.size());
        Align(symbols, numbers, step);
        const auto root = ParseShown(Number(step.Result), separator_);
        if (!root)
            return Fail("root without a number", step);
        Record(step.Unknown, Number(step.Result));
        const TNodePtr tree = TParser(numbers, separator_).Whole();
        // The equation is not solved. Its left side is evaluated half a unit of the last shown
        // digit below and above the root, and the two values must differ in sign: a root shown as
        // 1,25 is tested at 1,245 and 1,255. A value of exactly zero at either end does not pass.
        const TExact half{ 1, PowerOfTen(root->Decimals) * TBigInt(2) };
        const TExact below = Exact(*tree, root->Value - half);
        const TExact above = Exact(*tree, root->Value + half);
        const TExact nothing{ 0 };
        if (!((below < nothing && above > nothing) || (below > nothing && above < nothing)))
            Fail("root not within its rounding", step);
    }

    void CheckVerdict(const TWorkingStep &step)
    {
        // The sign found in the formula decides which comparison is made, and the line of numbers
        // must carry the same one.
        for (const std::string_view sign : { " < ", " ≥ " }) {
            const std::size_t inFormula = step.Formula.find(sign);
            const std::size_t inNumbers = step.Substituted.find(sign);
            if (inFormula == std::string::npos)
                continue;
            if (inNumbers == std::string::npos)
                return Fail("verdict signs differ", step);
            const std::string left = step.Substituted.substr(0, inNumbers);
            const std::string right = step.Substituted.substr(inNumbers + sign.size());
            const auto a = ParseShown(left, separator_);
            const auto b = ParseShown(right, separator_);
            if (!a || !b)
                return Fail("verdict without numbers", step);
            // The printed numbers alone must bear the sign out: 13,0 < 13,0 is false, so rounding
            // both sides to the same text is a finding.
            if (sign == " < " ? !(a->Value < b->Value) : !(a->Value >= b->Value))
                Fail("verdict not told by its numbers", step);
            operandTexts_.push_back({ step.Formula.substr(0, inFormula), left });
            operandTexts_.push_back({ step.Formula.substr(inFormula + sign.size()), right });
            return;
        }
        Fail("verdict without a sign", step);
    }

    // The tables' numbers of the quantities the working shows, by the tables' rows.
    void CheckTables()
    {
        using enum TQuantity;
        const auto symbol = [](TQuantity quantity) {
            return std::string(QuantityWords(quantity).Symbol);
        };
        // Queues one table cell under a quantity's symbol. A row or column that the table does not
        // have is passed over without a finding.
        const auto cell = [&](const TDocumentTable &table, std::size_t row, std::size_t column,
                              const std::string &name) {
            if (row < table.Rows.size() && column < table.Rows[row].size())
                operandTexts_.push_back({ name, table.Rows[row][column] });
        };
        // A load table without a header is read as the design load and then the normative one.
        // With a header, each row holds a normative value in column 1 and a design value in column
        // 3, and the snow table is read as well.
        if (content_.Loads.Header.empty()) {
            cell(content_.Loads, 0, 1, symbol(DesignLoad));
            cell(content_.Loads, 1, 1, symbol(NormativeLoad));
        } else {
            const std::pair<TQuantity, TQuantity> rows[] = {
                { NormativeRafterLoad, DesignRafterLoad },
                { NormativeBattenLoad, DesignBattenLoad },
                { NormativeRoofingLoad, DesignRoofingLoad },
                { NormativeSnowLoad, DesignSnowLoad },
                { NormativeLoad, DesignLoad },
            };
            for (std::size_t row = 0; row < std::size(rows); ++row) {
                cell(content_.Loads, row, 1, symbol(rows[row].first));
                cell(content_.Loads, row, 3, symbol(rows[row].second));
            }
            cell(content_.Snow, 0, 1, symbol(SnowCoefficient));
            cell(content_.Snow, 1, 1, symbol(EffectiveSnowLoad));
            cell(content_.Snow, 2, 1, symbol(SlopeCosine));
        }
        // Listed in the order of the beam table's rows from row 0. If the document's rows move,
        // this list must move with them, or texts are filed under the wrong symbols.
        const TQuantity beamRows[] = { LengthA,
                                       LengthB,
                                       DesignPerpLoad,
                                       NormativePerpLoad,
                                       DesignSupportMoment,
                                       NormativeSupportMoment };
        for (std::size_t row = 0; row < std::size(beamRows); ++row)
            cell(content_.Beam, row, 1, symbol(beamRows[row]));
        // Row 6 ends with the letter of the governing span, which tells under which length the
        // text in row 7 is filed. Unlike cell, at() throws if the row is missing.
        const bool spanA = content_.Beam.Rows.at(6).at(1).ends_with("А");
        cell(content_.Beam, 7, 1, spanA ? "LА" : "LВ");
        cell(content_.Beam, 8, 1, symbol(Deflection));
        // The section table is tied by explicit row numbers because rows 0 and 6 are not matched
        // with a quantity here.
        const std::pair<std::size_t, TQuantity> sectionRows[] = {
            { 1, SectionModulus },  { 2, Inertia },
            { 3, TableResistance }, { 4, DesignResistance },
            { 5, Stress },          { 7, BearingCapacity },
            { 8, Deflection },      { 9, AllowableDeflection },
        };
        for (const auto &[row, quantity] : sectionRows)
            cell(content_.Section, row, 1, symbol(quantity));
        // Only after the last step is it known which symbols are results, so the waiting texts are
        // handed to Note here and not when they were met.
        for (const auto &[name, text] : operandTexts_)
            Note(name, text);
    }

    // Gathers the texts for CheckTypography. A table or text newly added to the content must be
    // added here as well, or its typography goes unchecked.
    std::vector<std::string> AllTexts() const
    {
        std::vector<std::string> texts{ content_.Title, content_.WorkingTitle,
                                        content_.AssumptionsTitle, content_.CheckerLine };
        for (const TDocumentTable *table :
             { &content_.Inputs, &content_.Loads, &content_.Snow, &content_.Beam,
               &content_.Reactions, &content_.VerticalLoads, &content_.Shear, &content_.Section }) {
            texts.push_back(table->Title);
            texts.push_back(table->Note);
            for (const std::string &text : table->Header)
                texts.push_back(text);
            for (const auto &row : table->Rows)
                for (const std::string &text : row)
                    texts.push_back(text);
        }
        for (const TWorkingSection &section : content_.Working) {
            texts.push_back(section.Title);
            for (const TWorkingStep &step : section.Steps) {
                texts.push_back(step.Caption);
                texts.push_back(WorkingLine(step));
            }
        }
        for (const std::string &text : content_.Assumptions)
            texts.push_back(text);
        return texts;
    }

    void CheckTypography(const std::string &text)
    {
        // The patterns catch a number such as 1E7, a hyphen before a digit where «−» belongs, and
        // units typed as м2, см3 or кг*м in place of superscripts and the middle dot.
        static const std::regex exponent("[0-9][eE][+-]?[0-9]");
        static const std::regex hyphen("-[0-9]");
        static const std::regex plainUnit("(см|м)[234]\\b|кг\\*м");
        if (std::regex_search(text, exponent))
            findings_.Add("E-notation", name_ + " " + text);
        if (std::regex_search(text, hyphen))
            findings_.Add("hyphen-minus before a number", name_ + " " + text);
        if (std::regex_search(text, plainUnit))
            findings_.Add("plain unit", name_ + " " + text);
    }

    const TRunDocumentContent &content_;
    char separator_;
    TFindings &findings_;
    std::string name_;
    std::set<std::string> resultSymbols_;
    std::map<std::string, std::set<std::string>> shown_;
    // For a converted symbol, the texts it may show in its two units; a symbol absent from here
    // must show a single text.
    std::map<std::string, std::set<std::string>> converted_;
    bool approximate_ = false; // some step reads "≈"
    // Pairs of symbol and shown text from operands, verdicts and table cells, held back until
    // resultSymbols_ is complete.
    std::vector<std::pair<std::string, std::string>> operandTexts_;
};

struct TCase {
    std::string Name;
    TRafterInput Input;
    char Separator;
};

// A span A at which a check passes, `margin` short (relatively) of the span where it flips:
// bisection on the span's text.
TRafterInput NearFlip(TRafterInput input, char separator, bool strength, double margin)
{
    // The search assumes that the check passes at 0.5 m and fails at 9 m and does not test either.
    // From then on low is a passing span and high a failing one. Sixty halvings of 8.5 m go below
    // the spacing of doubles at these values, so the two end up side by side.
    double low = 0.5;
    double high = 9;
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        input.TextA = Decimal(middle, 7, separator);
        const TCalculationOutcome outcome = RunCalculation(input, separator);
        const bool passes = strength ? outcome.Results.Check.StrengthOk
                                     : outcome.Results.Check.DeflectionOk;
        (passes ? low : high) = middle;
    }
    // Built from low, the passing side. A margin of 0 stays right at the flip; 3e-5 shortens a
    // span of 4 m by 0.12 mm.
    input.TextA = Decimal(low * (1 - margin), 7, separator);
    return input;
}

// A section that passes on strength with room to spare, so that the deflection can flip.
TRafterInput StiffInput(char separator)
{
    TRafterInput input = DefaultInput(separator);
    input.TextRafterHeight = "250";
    input.TextRafterWidth = "100";
    return input;
}

// Builds the same set of inputs for each separator. In the texts '#' holds the place of the
// decimal separator, so 89#9 becomes 89,9 or 89.9.
std::vector<TCase> EdgeCases()
{
    std::vector<TCase> cases;
    for (const char separator : { ',', '.' }) {
        const std::string s(1, separator);
        cases.push_back({ "default" + s, DefaultInput(separator), separator });
        // The slopes stand on and next to the limits that the document's assumptions name for
        // snow, 20°, 25°, 30° and 60°, where a step may switch from one formula to another, and at
        // both ends of the range.
        for (const char *slope : { "0", "20", "25", "30", "60", "89#9", "24#9", "30#1", "59#9" }) {
            TRafterInput input = DefaultInput(separator);
            input.TextSlope = WithSeparator(slope, separator);
            cases.push_back({ "slope " + input.TextSlope, input, separator });
        }
        TRafterInput spanB = DefaultInput(separator);
        spanB.TextA = WithSeparator("1#5", separator);
        spanB.TextB = WithSeparator("4#5", separator);
        cases.push_back({ "span B governs", spanB, separator });
        TRafterInput uplift = DefaultInput(separator);
        // Beside a span of 7 m, one of 0.6 m is lifted at its far end, so the reaction there turns
        // negative and signs appear where other cases have none.
        uplift.TextA = "7";
        uplift.TextB = WithSeparator("0#6", separator);
        cases.push_back({ "uplift", uplift, separator });
        TRafterInput given = DefaultInput(separator);
        given.UseGivenLoads = true;
        cases.push_back({ "given loads", given, separator });
        TRafterInput odd = DefaultInput(separator);
        // 136 · 142² / 6 is 457050.67, so the section modulus has a fraction to drop.
        odd.TextRafterWidth = "136";
        odd.TextRafterHeight = "142";
        cases.push_back({ "W with a dropped fraction", odd, separator });
        // Close enough that σ and fmd, f and fпред, read alike at the tables' digits.
        cases.push_back({ "near strength flip",
                          NearFlip(DefaultInput(separator), separator, true, 3e-5), separator });
        cases.push_back({ "near deflection flip",
                          NearFlip(StiffInput(separator), separator, false, 3e-5), separator });
        TRafterInput huge = DefaultInput(separator);
        // The cosine of 89,9° is about 0.0017, so a value divided by it grows some 570 times. This
        // tries the gaps between thousands and the ban on exponents.
        huge.TextSlope = WithSeparator("89#9", separator);
        huge.TextSnow = "560";
        huge.TextA = "9";
        cases.push_back({ "huge values", huge, separator });
    }
    return cases;
}

void CheckCase(const TCase &c, TFindings &findings)
{
    TCalculationOutcome outcome = RunCalculation(c.Input, c.Separator);
    // A run that does not complete has no document and is passed over silently. It is not counted
    // in Documents either, which is why the tests demand a minimum there.
    if (!outcome.Completed)
        return;
    const TRunRecord record = MakeRunRecord(c.Input, c.Separator, std::move(outcome), {},
                                            TRecordDiagrams::Computed, TRecordRanges::Skipped);
    const TRunDocumentContent content = ComposeRunDocument(record, "18.12.2026 04:00");
    TDocumentChecker(content, c.Separator, findings, "[" + c.Name + "]").Check();
}

// Steps whose result the working cannot reach from numbers its singles can show, which read "≈".
// The run worked with singles, and a single (the cosine, the snow coefficient, a typed 89,9 that
// is 89.9000015) is not the exact value of the numbers its step shows; a step with a sum that
// cancels (the deflection curve's constant and E·I·y) or with cubes and fourth powers may then ask
// its operands for more digits than their own steps give. At 89,9° the cosine takes every digit
// its single has and reads "≈" itself, so that the loads after it are exact. Kept as a ceiling
// that may only fall; every step without "≈" must be exact.
void ExpectClean(const TFindings &findings, int approximate)
{
    std::string examples;
    for (const std::string &example : findings.Examples)
        examples += example + "\n";
    bool clean = true;
    for (const auto &[kind, count] : findings.Counts) {
        // Approximate steps alone have an allowance; a finding of another kind fails the test at
        // its first occurrence. Counts are printed even when they pass, which shows when the
        // ceiling can come down.
        const int allowed = kind == "approximate" ? approximate : 0;
        std::printf("%s: %d of %d steps\n", kind.c_str(), count, findings.Steps);
        if (count > allowed) {
            ADD_FAILURE() << kind << ": " << count << " (at most " << allowed << ")";
            clean = false;
        }
    }
    EXPECT_TRUE(clean) << examples;
}

TEST(WorkingRecompute, EdgeCasesRecomputeExactlyFromTheirStrings)
{
    TFindings findings;
    for (const TCase &c : EdgeCases())
        CheckCase(c, findings);
    // There are 34 inputs, 17 for each separator. Requiring 30 documents keeps the test from
    // passing with hardly anything checked if runs stop completing.
    EXPECT_GE(findings.Documents, 30);
    ExpectClean(findings, 22);
}

// At the last bit before a check flips the numbers need every digit their singles have; the
// verdict line still shows as many as tell it.
TEST(WorkingRecompute, AVerdictAtTheFlipShowsTheDigitsThatTellIt)
{
    for (const char separator : { ',', '.' }) {
        for (const bool strength : { true, false }) {
            const TRafterInput input = NearFlip(strength ? DefaultInput(separator)
                                                         : StiffInput(separator),
                                                separator, strength, 0);
            const TRunRecord record = RecordOf(input, separator);
            const std::string symbol = strength ? "σ" : "f";
            int verdicts = 0;
            for (const TWorkingSection &section : ComposeCalculationWorking(record))
                for (const TWorkingStep &step : section.Steps) {
                    // The formula begins with the quantity being checked, which tells the strength
                    // verdict from the deflection verdict; the one not at its flip is left aside.
                    if (step.Form != TWorkingForm::Verdict || !step.Formula.starts_with(symbol))
                        continue;
                    ++verdicts;
                    // NearFlip returns a span that passes, so the sign expected here is "<" and
                    // not "≥".
                    const std::size_t sign = step.Substituted.find(" < ");
                    ASSERT_NE(sign, std::string::npos) << WorkingLine(step);
                    const auto left = ParseShown(step.Substituted.substr(0, sign), separator);
                    const auto right = ParseShown(step.Substituted.substr(sign + 3), separator);
                    ASSERT_TRUE(left && right) << WorkingLine(step);
                    // Strictly less: two numbers that read alike would contradict the sign between
                    // them, however close the values are.
                    EXPECT_LT(left->Value, right->Value) << WorkingLine(step);
                }
            // Without this count, a working that lost its verdict line would pass, since the loop
            // would have compared nothing.
            EXPECT_EQ(verdicts, 1);
        }
    }
}

TEST(WorkingRecompute, RandomRoofsRecomputeExactlyFromTheirStrings)
{
    TFindings findings;
    const std::vector<TRandomRoof> roofs = RandomRoofs(400);
    // The index in the name shows which roof a finding belongs to. Of the 400 roofs at least 300
    // must complete, because CheckCase drops the others.
    for (std::size_t i = 0; i < roofs.size(); ++i)
        CheckCase({ "random " + std::to_string(i), roofs[i].Input, roofs[i].Separator }, findings);
    EXPECT_GE(findings.Documents, 300);
    std::printf("%d documents, %d steps\n", findings.Documents, findings.Steps);
    ExpectClean(findings, 19);
}

} // namespace
