#include "run/CalculationWorking.h"

#include "calc/BeamAnalysis.h"
#include "calc/Loads.h"
#include "calc/NumberFormat.h"
#include "calc/SectionCheck.h"
#include "run/DocumentDigits.h"
#include "run/RunWording.h"
#include "run/WorkedExpression.h"
#include "run/WorkedNumber.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

// The working computes no quantity of the run: every result is a stored value of the record. What
// it works out is how many decimals each value is written with. It starts from the decimals of
// the document's tables and raises them, never beyond a value's shortest text, until every
// step's numbers as shown give its shown result when worked exactly, and every verdict's numbers
// tell it; a value raised for one step is raised wherever it is shown.

namespace {

// The working's own quantities of the deflection curve, which no table shows: the reaction and the
// curve's constants and the zero-slope point from four significant digits on, three at fewest.
// Fewer digits here ask fewer of the numbers they are worked from, whose sums and differences
// cancel.
constexpr int kCurveSignificant = 4;
constexpr int kPointSignificant = 4;
constexpr int kFewestSignificant = 3;

// Trailing zeros a typed value keeps beyond its shortest decimals, as in "1,40" for 1,4.
constexpr std::size_t kKeptTypedZeros = 2;

// The decimals that give value `significant` significant digits, none for a whole number of more.
int DecimalsFor(Extended value, int significant)
{
    if (value == 0 || !std::isfinite(value))
        return 0;
    return std::max(0,
                    significant - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
}

// The most decimals one step may add to its numbers in all; a single has at most nine
// significant digits, so no step needs more.
constexpr int kMostAdded = 10;

// The most decimals, up to `most`, before the digits of value turn into a run of five zeros or
// nines: past that a reader takes them for the noise of binary arithmetic, not a measure.
int CleanDecimals(Extended value, int most, char separator)
{
    for (int decimals = 1; decimals <= most; ++decimals) {
        const std::string text = WorkedNumber(value, decimals, separator);
        const std::string fraction = text.substr(text.find(separator) + 1);
        if (fraction.find("00000") != std::string::npos
            || fraction.find("99999") != std::string::npos)
            return decimals - 1;
    }
    return most;
}

// How many steps up a raised value's operands may be raised in turn so that its own step holds.
constexpr int kRaisedSteps = 3;

// The most ways of raising digits tried up the steps for one document: far more than a realistic
// roof takes, and under a second at worst.
constexpr long kMostTries = 500000;

// The search's depth that marks "≈" an operand's own step which its raised digits leave short.
constexpr int kMarkOwnSteps = -2;

enum class TPlanKind {
    Given,      // a value given by the user, a table or a branch of a rule: nothing to work
    Computed,   // Result = Term
    Conversion, // the same value in another unit: Result = Term, written "x u = y v"
    Equation,   // Term = 0 at Result
    Verdict,    // Left < Right, or Left ≥ Right
};

struct TPlan {
    TPlanKind Kind = TPlanKind::Given;
    std::string Caption;
    std::string Symbol; // the result's; for a given value the whole left-hand side
    std::optional<TTerm> Term = {};
    int Result = -1;
    std::string Unit = {};
    std::string Condition = {};
    int From = -1; // of a conversion
    std::string FromUnit = {};
    int Left = -1; // of a verdict
    int Right = -1;
    bool Holds = false;
    std::string Words = {};
};

class TWorkingPlan
{
public:
    explicit TWorkingPlan(char separator) : values_(separator) { }

    TWorkedValues &Values() { return values_; }

    // A value of the working's own, which no table shows: first shown with `significant` digits,
    // with as few as `fewest` where its step gives no more.
    int Own(const std::string &symbol, float value, int significant, int fewest)
    {
        const int id = values_.Stored(symbol, value, DecimalsFor(value, significant),
                                      ShortestDecimals(value));
        values_[id].FewestDecimals = std::min(values_[id].Decimals, DecimalsFor(value, fewest));
        return id;
    }

    // A stored value of the run, first shown with `decimals`.
    int Stored(const std::string &symbol, float value, int decimals)
    {
        return values_.Stored(symbol, value, decimals, ShortestDecimals(value));
    }
    int StoredExtended(const std::string &symbol, Extended value, int decimals)
    {
        return values_.Stored(symbol, value, decimals,
                              ShortestDecimals(static_cast<double>(value)));
    }
    // A value the user typed in another unit than the step's, as the single the run read: its
    // shortest text.
    int Typed(const std::string &symbol, float value)
    {
        return values_.Written(WorkedNumber(value, ShortestDecimals(value), values_.Separator()),
                               symbol);
    }
    // A value typed in the step's unit: as typed when that is a plain decimal ("1,40"), with the
    // minus sign «−»; otherwise as the single the run read. Zeros that only pad ("030",
    // "30,000000") are not kept: a field may hold thousands of them, and the step must fit its
    // line.
    int Typed(const std::string &symbol, float value, const std::string &text)
    {
        const char separator = values_.Separator();
        const std::size_t digitsFrom = !text.empty() && text.front() == '-' ? 1 : 0;
        bool plain = digitsFrom < text.size();
        std::size_t point = std::string::npos;
        for (std::size_t at = digitsFrom; at < text.size() && plain; ++at) {
            if (text[at] == separator && point == std::string::npos && at > digitsFrom
                && at + 1 < text.size())
                point = at;
            else if (text[at] < '0' || text[at] > '9')
                plain = false;
        }
        const std::size_t wholeDigits = (point == std::string::npos ? text.size() : point)
                - digitsFrom;
        const std::size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
        const bool padded = (wholeDigits > 1 && text[digitsFrom] == '0')
                || decimals > static_cast<std::size_t>(ShortestDecimals(value)) + kKeptTypedZeros;
        if (!plain || padded || static_cast<float>(WorkedValue(text, separator)) != value)
            return Typed(symbol, value);
        return values_.Written(TypedText(text), symbol);
    }
    // A constant of the calculation, written as the shortest text of its double.
    int Constant(Extended value, const std::string &symbol = {})
    {
        return values_.Written(ConstantText(value, values_.Separator()), symbol);
    }

    void Section(std::string title) { sections_.push_back({ std::move(title), {} }); }

    void Add(TPlan plan)
    {
        if (plan.Kind != TPlanKind::Verdict && plan.Result >= 0)
            producers_.emplace(plan.Result, plans_.size());
        plans_.push_back(std::move(plan));
        approximate_.push_back(false);
        owner_.push_back(sections_.size() - 1);
    }

    void Given(std::string caption, std::string lhs, int result, std::string unit,
               std::string condition = {})
    {
        Add({ TPlanKind::Given,
              std::move(caption),
              std::move(lhs),
              {},
              result,
              std::move(unit),
              std::move(condition) });
    }

    void Computed(std::string caption, std::string symbol, TTerm term, int result, std::string unit)
    {
        Add({ TPlanKind::Computed, std::move(caption), std::move(symbol), std::move(term), result,
              std::move(unit) });
    }

    void Conversion(std::string caption, std::string symbol, int from, std::string fromUnit,
                    TTerm term, int result, std::string unit)
    {
        TPlan plan{
            TPlanKind::Conversion, std::move(caption), std::move(symbol), std::move(term), result,
            std::move(unit)
        };
        plan.From = from;
        plan.FromUnit = std::move(fromUnit);
        Add(std::move(plan));
    }

    void Equation(std::string caption, std::string unknown, TTerm term, int result,
                  std::string unit)
    {
        Add({ TPlanKind::Equation, std::move(caption), std::move(unknown), std::move(term), result,
              std::move(unit) });
    }

    void Verdict(std::string caption, int left, int right, bool holds, std::string words)
    {
        TPlan plan;
        plan.Kind = TPlanKind::Verdict;
        plan.Caption = std::move(caption);
        plan.Left = left;
        plan.Right = right;
        plan.Holds = holds;
        plan.Words = std::move(words);
        Add(std::move(plan));
    }

    // Raises decimals until every step holds as shown, or no more can be raised.
    void Settle()
    {
        Ceilings();
        Rounds();
        // What still does not hold reads "≈", a step at a time in the calculation's order: an
        // operand raised for one step may settle the ones after it.
        for (const TPlan &plan : plans_) {
            if (plan.Kind == TPlanKind::Verdict || Holds(plan))
                continue;
            marking_ = true;
            Settle(plan);
            marking_ = false;
            Rounds();
        }
    }

    void Rounds()
    {
        for (int round = 0; round < 64; ++round) {
            bool raised = false;
            for (const TPlan &plan : plans_)
                raised = Settle(plan) || raised;
            if (!raised)
                return;
        }
    }

    // Lowers each value's most decimals to the most at which its own step holds with its operands
    // at theirs, in the steps' order, which is the calculation's: a value shown with more digits
    // than its own numbers can give would contradict its step.
    void Ceilings()
    {
        for (const TPlan &plan : plans_) {
            if (plan.Kind == TPlanKind::Given || plan.Kind == TPlanKind::Verdict)
                continue;
            TWorkedValue &result = values_[plan.Result];
            const std::vector<int> operands = Operands(plan);
            std::vector<int> saved;
            for (const int id : operands) {
                saved.push_back(values_[id].Decimals);
                values_[id].Decimals = values_[id].MostDecimals;
            }
            // The working's own values may also show fewer digits than they start with, down to
            // their fewest, where no more hold.
            const int first = result.Decimals;
            int ceiling = first;
            for (int decimals = result.MostDecimals; decimals >= result.FewestDecimals;
                 --decimals) {
                result.Decimals = decimals;
                if (Holds(plan)) {
                    ceiling = decimals;
                    break;
                }
            }
            result.Decimals = std::min(first, ceiling);
            result.MostDecimals = ceiling;
            for (std::size_t at = 0; at < operands.size(); ++at)
                values_[operands[at]].Decimals = saved[at];
        }
    }

    std::vector<TWorkingSection> Write() const
    {
        std::vector<TWorkingSection> sections = sections_;
        for (std::size_t at = 0; at < plans_.size(); ++at) {
            sections[owner_[at]].Steps.push_back(Write(plans_[at]));
            sections[owner_[at]].Steps.back().Approximate = approximate_[at];
        }
        return sections;
    }

    const TWorkedValues &Shown() const { return values_; }

private:
    std::string WithUnit(int id, const std::string &unit) const
    {
        return unit.empty() ? values_.Text(id) : values_.Text(id) + " " + unit;
    }

    TWorkingStep Write(const TPlan &plan) const
    {
        TWorkingStep step{ plan.Caption, {}, {}, {} };
        switch (plan.Kind) {
        case TPlanKind::Given:
            step.Formula = plan.Symbol;
            step.Result = WithUnit(plan.Result, plan.Unit);
            step.Condition = plan.Condition;
            break;
        case TPlanKind::Computed:
            step.Formula = plan.Symbol + " = " + SymbolsOf(*plan.Term, values_);
            step.Substituted = NumbersOf(*plan.Term, values_);
            step.Result = WithUnit(plan.Result, plan.Unit);
            break;
        case TPlanKind::Conversion:
            step.Formula = plan.Symbol;
            step.Substituted = WithUnit(plan.From, plan.FromUnit);
            step.Result = WithUnit(plan.Result, plan.Unit);
            break;
        case TPlanKind::Equation:
            step.Formula = SymbolsOf(*plan.Term, values_) + " = 0";
            step.Substituted = NumbersOf(*plan.Term, values_) + " = 0";
            step.Result = WithUnit(plan.Result, plan.Unit);
            step.Form = TWorkingForm::Equation;
            step.Unknown = plan.Symbol;
            break;
        case TPlanKind::Verdict: {
            const char *sign = plan.Holds ? " < " : " ≥ ";
            step.Formula = values_[plan.Left].Symbol + sign + values_[plan.Right].Symbol;
            step.Substituted = values_.Text(plan.Left) + sign + values_.Text(plan.Right);
            step.Result = plan.Words;
            step.Form = TWorkingForm::Verdict;
            break;
        }
        }
        return step;
    }

    // Whether the shown number of id is what value, known to within error, rounds to.
    bool RoundsTo(const TEvaluation &worked, int id) const
    {
        if (!std::isfinite(worked.Value) || !std::isfinite(worked.Error))
            return false;
        const int decimals = values_[id].Decimals;
        const std::string shown = values_.Text(id);
        const char separator = values_.Separator();
        return WorkedNumber(worked.Value - worked.Error, decimals, separator) == shown
                && WorkedNumber(worked.Value + worked.Error, decimals, separator) == shown;
    }

    bool Holds(const TPlan &plan) const
    {
        if (approximate_[Index(plan)])
            return true;
        switch (plan.Kind) {
        case TPlanKind::Given:
            return true;
        case TPlanKind::Computed:
        case TPlanKind::Conversion:
            return RoundsTo(Evaluate(*plan.Term, values_), plan.Result);
        case TPlanKind::Equation: {
            // The shown root's rounding interval holds a change of sign.
            const Extended half = 0.5L / std::pow(10.0L, values_[plan.Result].Decimals);
            const Extended root = values_.Shown(plan.Result);
            const TEvaluation below = Evaluate(*plan.Term, values_, root - half);
            const TEvaluation above = Evaluate(*plan.Term, values_, root + half);
            return (below.Value + below.Error < 0 && above.Value - above.Error > 0)
                    || (below.Value - below.Error > 0 && above.Value + above.Error < 0);
        }
        case TPlanKind::Verdict: {
            const Extended left = values_.Shown(plan.Left);
            const Extended right = values_.Shown(plan.Right);
            return plan.Holds ? left < right : left >= right;
        }
        }
        return false;
    }

    std::vector<int> Operands(const TPlan &plan) const
    {
        if (plan.Kind == TPlanKind::Verdict)
            return { plan.Left, plan.Right };
        if (!plan.Term)
            return {};
        std::vector<int> ids = StoredValuesOf(*plan.Term, values_);
        std::erase(ids, plan.Result);
        return ids;
    }

    // Makes the plan hold with the fewest decimals added to its operands and its result, the
    // operands first; whether any was raised. Fewest, because a value raised here must then hold
    // with those decimals in its own step too.
    bool Settle(const TPlan &plan)
    {
        if (Holds(plan))
            return false;
        // Tried already with these very decimals: the search would find nothing new.
        std::vector<int> &failed = failedAt_[&plan];
        if (failed == AllDecimals() && !marking_)
            return false;
        std::vector<int> slots = Operands(plan);
        if (plan.Kind != TPlanKind::Verdict && plan.Result >= 0 && !values_[plan.Result].Fixed)
            slots.push_back(plan.Result);
        std::vector<int> saved;
        std::vector<int> room;
        std::vector<int> wideRoom;
        // A verdict is told whatever it costs: its numbers may take every digit their singles
        // have, even where their own steps then cannot show as many.
        const bool verdict = plan.Kind == TPlanKind::Verdict;
        for (const int id : slots) {
            const TWorkedValue &value = values_[id];
            saved.push_back(value.Decimals);
            room.push_back(
                    std::max(0, (verdict ? value.Shortest : value.MostDecimals) - value.Decimals));
            wideRoom.push_back(std::max(0, Cleanest(id) - value.Decimals));
        }
        // Rather digits within the values' ceilings at which their own steps still hold; then up
        // to their singles' shortest texts, their own steps made to hold by raising their
        // operands in turn; failing that, any within their ceilings.
        const std::pair<const std::vector<int> *, int> tries[]
                = { { &room, 0 }, { &wideRoom, kRaisedSteps }, { &room, -1 } };
        const bool settled = TrySettle(plan, slots, saved, tries);
        if (settled)
            return true;
        // The singles' digits within their own steps do not reach: an operand takes the digits
        // its single has and its own step reads "≈", so that this step and the ones after it are
        // exact; failing that, this step reads "≈".
        if (marking_ && plan.Kind == TPlanKind::Computed && triesLeft_ > 0) {
            const std::pair<const std::vector<int> *, int> approximate[] = { { &wideRoom,
                                                                               kMarkOwnSteps } };
            heldBeforeMarking_.clear();
            for (const TPlan &each : plans_)
                heldBeforeMarking_.push_back(Holds(each));
            if (TrySettle(plan, slots, saved, approximate))
                return true;
        }
        // Nothing makes it hold (the singles' own digits do not reach): the operands come as close
        // as their own steps allow, the result stays as it was.
        bool raised = false;
        for (std::size_t at = 0; at < slots.size(); ++at) {
            const bool operand = slots[at] != plan.Result || verdict;
            values_[slots[at]].Decimals = operand ? saved[at] + room[at] : saved[at];
            raised = raised || (operand && room[at] > 0);
        }
        failed = AllDecimals();
        // A conversion too: a length in millimetres is a single of its own, rounded apart from
        // the one in metres.
        if (marking_ && (plan.Kind == TPlanKind::Computed || plan.Kind == TPlanKind::Conversion))
            approximate_[Index(plan)] = true;
        return raised;
    }

    template <std::size_t Count>
    bool TrySettle(const TPlan &plan, const std::vector<int> &slots, const std::vector<int> &saved,
                   const std::pair<const std::vector<int> *, int> (&tries)[Count])
    {
        for (const auto &[within, depth] : tries) {
            // The search up the steps is bounded, so that no roof keeps the document waiting.
            if ((depth > 0 || depth == kMarkOwnSteps) && triesLeft_ <= 0)
                continue;
            searchingUp_ = depth > 0 || depth == kMarkOwnSteps;
            for (int budget = 1; budget <= kMostAdded; ++budget) {
                if (Spread(slots, saved, *within, 0, budget, plan, depth)) {
                    searchingUp_ = false;
                    return true;
                }
            }
            searchingUp_ = false;
        }
        return false;
    }

    std::size_t Index(const TPlan &plan) const
    {
        return static_cast<std::size_t>(&plan - plans_.data());
    }

    // Tries every way to add exactly `budget` decimals over slots[at…], within their room. With
    // depth at 0 or more the raised values' own steps must hold too, their operands raised in
    // turn, `depth` steps further up at most.
    bool Spread(const std::vector<int> &slots, const std::vector<int> &saved,
                const std::vector<int> &room, std::size_t at, int budget, const TPlan &plan,
                int depth)
    {
        if (at + 1 == slots.size() || slots.empty()) {
            if (slots.empty() || budget > room[at])
                return false;
            values_[slots[at]].Decimals = saved[at] + budget;
            if (searchingUp_ && --triesLeft_ < 0)
                return false;
            if (!Holds(plan))
                return false;
            if (depth == kMarkOwnSteps)
                return MarkOwnSteps(slots, saved, plan);
            return depth < 0 || OwnStepsHold(slots, saved, plan, depth);
        }
        for (int added = std::min(budget, room[at]); added >= 0; --added) {
            values_[slots[at]].Decimals = saved[at] + added;
            if (Spread(slots, saved, room, at + 1, budget - added, plan, depth))
                return true;
        }
        values_[slots[at]].Decimals = saved[at];
        return false;
    }

    // Whether the own steps of the slots raised for plan hold, made to by raising their operands
    // where depth allows; on failure every decimal is as it was.
    bool OwnStepsHold(const std::vector<int> &slots, const std::vector<int> &saved,
                      const TPlan &plan, int depth)
    {
        std::vector<const TPlan *> own;
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            const auto producer = producers_.find(slots[slot]);
            if (values_[slots[slot]].Decimals != saved[slot] && producer != producers_.end()
                && &plans_[producer->second] != &plan)
                own.push_back(&plans_[producer->second]);
        }
        const std::vector<int> before = AllDecimals();
        for (const TPlan *step : own) {
            if (!Holds(*step) && (depth == 0 || !Reach(*step, depth - 1))) {
                Restore(before);
                return false;
            }
        }
        // A step raised for one may have moved a number another shares.
        for (const TPlan *step : own) {
            if (!Holds(*step)) {
                Restore(before);
                return false;
            }
        }
        return true;
    }

    // Marks "≈" the own steps of the slots raised for plan that no longer hold: one at most, so
    // that a step is not made exact at the cost of several.
    bool MarkOwnSteps(const std::vector<int> &slots, const std::vector<int> &saved,
                      const TPlan &plan)
    {
        std::vector<std::size_t> marked;
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            const auto producer = producers_.find(slots[slot]);
            if (values_[slots[slot]].Decimals == saved[slot] || producer == producers_.end()
                || &plans_[producer->second] == &plan)
                continue;
            const TPlan &own = plans_[producer->second];
            if (own.Kind != TPlanKind::Computed)
                return false;
            if (!Holds(own))
                marked.push_back(producer->second);
        }
        if (marked.size() > 1)
            return false;
        for (const std::size_t at : marked)
            approximate_[at] = true;
        // The raised digits must leave every other step that held holding: they are shown there
        // too.
        for (std::size_t at = 0; at < plans_.size(); ++at) {
            if (heldBeforeMarking_[at] && !Holds(plans_[at])) {
                for (const std::size_t undo : marked)
                    approximate_[undo] = false;
                return false;
            }
        }
        return true;
    }

    // Makes plan hold at its result's present decimals by raising its operands alone, up to
    // their singles' shortest texts, their own steps still holding.
    bool Reach(const TPlan &plan, int depth)
    {
        // The same search from the same decimals fails the same way.
        const auto tried = std::make_tuple(&plan, depth, AllDecimals());
        if (unreachable_.contains(tried))
            return false;
        const std::vector<int> slots = Operands(plan);
        std::vector<int> saved;
        std::vector<int> room;
        for (const int id : slots) {
            saved.push_back(values_[id].Decimals);
            room.push_back(std::max(0, Cleanest(id) - values_[id].Decimals));
        }
        // Where every digit the operands have does not make it hold, fewer will hardly: spare the
        // search.
        for (std::size_t at = 0; at < slots.size(); ++at)
            values_[slots[at]].Decimals = saved[at] + room[at];
        const bool reachable = Holds(plan);
        for (std::size_t at = 0; at < slots.size(); ++at)
            values_[slots[at]].Decimals = saved[at];
        for (int budget = 1; reachable && budget <= kMostAdded; ++budget) {
            if (Spread(slots, saved, room, 0, budget, plan, depth))
                return true;
        }
        for (std::size_t at = 0; at < slots.size(); ++at)
            values_[slots[at]].Decimals = saved[at];
        unreachable_.insert(tried);
        return false;
    }

    // The most decimals a value may be raised to for a step: its single's shortest text, short
    // of digits that read as noise.
    int Cleanest(int id)
    {
        const auto known = cleanest_.find(id);
        if (known != cleanest_.end())
            return known->second;
        const TWorkedValue &value = values_[id];
        const int most = std::max(value.Decimals,
                                  CleanDecimals(value.Value, value.Shortest, values_.Separator()));
        cleanest_.emplace(id, most);
        return most;
    }

    std::vector<int> AllDecimals() const
    {
        std::vector<int> decimals;
        for (std::size_t id = 0; id < values_.Size(); ++id)
            decimals.push_back(values_[static_cast<int>(id)].Decimals);
        return decimals;
    }

    void Restore(const std::vector<int> &decimals)
    {
        for (std::size_t id = 0; id < decimals.size(); ++id)
            values_[static_cast<int>(id)].Decimals = decimals[id];
    }

    TWorkedValues values_;
    std::vector<TWorkingSection> sections_;
    std::vector<TPlan> plans_;
    std::vector<std::size_t> owner_;
    std::vector<bool> approximate_;                      // each step's: read "≈"
    std::map<int, std::size_t> producers_;               // the step that gives each value
    std::map<const TPlan *, std::vector<int>> failedAt_; // the decimals a step last failed at
    std::set<std::tuple<const TPlan *, int, std::vector<int>>> unreachable_;
    std::map<int, int> cleanest_;
    long triesLeft_ = kMostTries;
    bool searchingUp_ = false;
    bool marking_ = false; // what cannot hold may read "≈"
    std::vector<bool> heldBeforeMarking_;
};

std::string Caption(TQuantity quantity, const std::string &note = "")
{
    return QuantityWords(quantity).Caption + note;
}

std::string Symbol(TQuantity quantity)
{
    return QuantityWords(quantity).Symbol;
}

std::string Unit(TQuantity quantity)
{
    return TypesetUnit(QuantityWords(quantity).Unit);
}

// The values of the run the working shows, by the table quantity they are (where they are one).
struct TWorkedIds {
    std::map<TQuantity, int> Quantities;
    int Id(TQuantity quantity) const { return Quantities.at(quantity); }
};

class TWorkingBuilder
{
public:
    explicit TWorkingBuilder(const TRunRecord &record)
        : record_(record), plan_(record.DecimalSeparator)
    { }

    TCalculationWorking Build()
    {
        Loads();
        Beam();
        Strength();
        Deflection();
        plan_.Settle();
        TCalculationWorking working{ plan_.Write(), {} };
        for (const auto &[quantity, id] : ids_.Quantities)
            working.Decimals[quantity] = plan_.Shown()[id].Decimals;
        return working;
    }

private:
    int Quantity(TQuantity quantity, float value, int decimals)
    {
        const int id = plan_.Stored(Symbol(quantity), value, decimals);
        ids_.Quantities[quantity] = id;
        return id;
    }
    // The same for a value the check keeps unrounded.
    int ExtendedQuantity(TQuantity quantity, Extended value, int decimals)
    {
        const int id = plan_.StoredExtended(Symbol(quantity), value, decimals);
        ids_.Quantities[quantity] = id;
        return id;
    }

    TTerm Q(TQuantity quantity) const { return Value(ids_.Id(quantity)); }

    std::string Degrees(float degrees)
    {
        return WorkedNumber(degrees, 0, record_.DecimalSeparator) + "°";
    }

    void Loads()
    {
        const TRafterParameters &p = record_.Results.Parameters;
        const TLoadSet &loads = record_.Results.Loads;
        using enum TQuantity;
        plan_.Section("Нагрузки");

        const int slope = plan_.Typed("α", p.SlopeDeg, record_.Input.TextSlope);
        const int cos = Quantity(SlopeCosine, loads.CosSlope, kCosDigits);
        // The factor of the calculation's own cosine, which the assumptions state.
        const TTerm angle = Value(slope) * Value(plan_.Constant(kAngleFactor))
                / Value(plan_.Constant(kDegreesPerHalfTurn));
        const auto cosine = [&] {
            plan_.Computed(Caption(SlopeCosine), Symbol(SlopeCosine), Cosine(angle), cos, "");
        };
        if (p.UseGivenLoads) {
            for (const auto &[quantity, value] :
                 { std::pair{ DesignLoad, loads.DesignLoad },
                   std::pair{ NormativeLoad, loads.NormativeLoad } })
                plan_.Given(Caption(quantity, " на 1 м горизонтальной проекции"),
                            Symbol(quantity) + " (задана)", Quantity(quantity, value, kLoadDigits),
                            Unit(quantity));
            cosine();
            return;
        }
        cosine();

        const std::string perMetre = Unit(NormativeLoad);
        const TTerm density = Value(plan_.Constant(kTimberDensity, "ρ"));
        const TTerm deadFactor = Value(plan_.Constant(kDeadLoadFactor, "γf"));
        const TTerm spacing = Value(plan_.Typed("s", p.RafterSpacing));
        const auto design = [&](TQuantity normative, TQuantity quantity, const char *note,
                                const TTerm &factor, float stored) {
            plan_.Computed(Caption(quantity, note), Symbol(quantity), Q(normative) * factor,
                           Quantity(quantity, stored, kLoadDigits), perMetre);
        };

        Quantity(NormativeRafterLoad, loads.NormativeRafter, kLoadDigits);
        plan_.Computed(Caption(NormativeRafterLoad, ", нормативный (b × h — сечение ноги в м)"),
                       Symbol(NormativeRafterLoad),
                       Value(plan_.Typed("b", p.RafterWidth))
                               * Value(plan_.Typed("h", p.RafterHeight)) * density / Q(SlopeCosine),
                       ids_.Id(NormativeRafterLoad), perMetre);
        design(NormativeRafterLoad, DesignRafterLoad, ", расчетный", deadFactor,
               loads.DesignRafter);

        Quantity(NormativeBattenLoad, loads.NormativeBattens, kLoadDigits);
        plan_.Computed(Caption(NormativeBattenLoad,
                               ", нормативная (bо × hо — сечение бруска в м, s — шаг стропил в м, "
                               "a — шаг обрешетки в м)"),
                       Symbol(NormativeBattenLoad),
                       Value(plan_.Typed("bо", p.BattenWidth))
                               * Value(plan_.Typed("hо", p.BattenHeight)) * density * spacing
                               / Value(plan_.Typed("a", p.BattenSpacing)) / Q(SlopeCosine),
                       ids_.Id(NormativeBattenLoad), perMetre);
        design(NormativeBattenLoad, DesignBattenLoad, ", расчетная", deadFactor,
               loads.DesignBattens);

        Quantity(NormativeRoofingLoad, loads.NormativeRoofing, kLoadDigits);
        plan_.Computed(Caption(NormativeRoofingLoad, ", нормативное (pкр — вес покрытия, кг/м²)"),
                       Symbol(NormativeRoofingLoad),
                       Value(plan_.Typed("pкр", p.RoofingWeight, record_.Input.TextRoofing))
                               * spacing / Q(SlopeCosine),
                       ids_.Id(NormativeRoofingLoad), perMetre);
        design(NormativeRoofingLoad, DesignRoofingLoad, ", расчетное", deadFactor,
               loads.DesignRoofing);

        SnowSteps(slope, spacing);

        const auto sum = [&](TQuantity a, TQuantity b, TQuantity c, TQuantity d) {
            return Q(a) + Q(b) + Q(c) + Q(d);
        };
        plan_.Computed("Полная нормативная нагрузка", Symbol(NormativeLoad),
                       sum(NormativeRafterLoad, NormativeBattenLoad, NormativeRoofingLoad,
                           NormativeSnowLoad),
                       Quantity(NormativeLoad, loads.NormativeLoad, kLoadDigits), perMetre);
        plan_.Computed("Полная расчетная нагрузка", Symbol(DesignLoad),
                       sum(DesignRafterLoad, DesignBattenLoad, DesignRoofingLoad, DesignSnowLoad),
                       Quantity(DesignLoad, loads.DesignLoad, kLoadDigits), perMetre);
    }

    void SnowSteps(int slope, const TTerm &spacing)
    {
        const TRafterParameters &p = record_.Results.Parameters;
        const TLoadSet &loads = record_.Results.Loads;
        using enum TQuantity;
        const std::string coefficient = Symbol(SnowCoefficient);
        const int mu = Quantity(SnowCoefficient, loads.SnowCoefficient, kCoefficientDigits);
        if (p.SlopeDeg <= kSnowFullUpTo) {
            plan_.Given(Caption(SnowCoefficient), coefficient, mu, "",
                        "(α ≤ " + Degrees(kSnowFullUpTo) + ")");
        } else if (p.SlopeDeg < kSnowNoneFrom) {
            const TTerm one = Value(plan_.Constant(1));
            plan_.Computed(Caption(SnowCoefficient,
                                   " (" + Degrees(kSnowFullUpTo) + " < α < "
                                           + Degrees(kSnowNoneFrom) + ")"),
                           coefficient,
                           one
                                   - (Value(slope) - Value(plan_.Constant(kSnowFullUpTo)))
                                           / Value(plan_.Constant(kSnowNoneFrom - kSnowFullUpTo)),
                           mu, "");
        } else {
            plan_.Given(Caption(SnowCoefficient), coefficient, mu, "",
                        "(α ≥ " + Degrees(kSnowNoneFrom) + ")");
        }

        const std::string snowUnit = Unit(EffectiveSnowLoad);
        const int snow = plan_.Typed("S", p.SnowLoad, record_.Input.TextSnow);
        const std::string band = WorkedNumber(kSnowBandFrom, 0, record_.DecimalSeparator) + "…"
                + Degrees(kSnowBandTo);
        if (p.SlopeDeg >= kSnowBandFrom && p.SlopeDeg <= kSnowBandTo) {
            plan_.Computed(
                    Caption(EffectiveSnowLoad,
                            " (" + Degrees(kSnowBandFrom) + " ≤ α ≤ " + Degrees(kSnowBandTo) + ")"),
                    Symbol(EffectiveSnowLoad), Value(snow) * Value(plan_.Constant(kSnowBandFactor)),
                    Quantity(EffectiveSnowLoad, loads.EffectiveSnowLoad, kLoadDigits), snowUnit);
        } else {
            // The load as typed: its shortest text, not the table's decimals.
            const int effective = Quantity(EffectiveSnowLoad, loads.EffectiveSnowLoad,
                                           ShortestDecimals(loads.EffectiveSnowLoad));
            plan_.Given(Caption(EffectiveSnowLoad), Symbol(EffectiveSnowLoad) + " = S", effective,
                        snowUnit, "(α вне " + band + ")");
        }
        plan_.Computed(Caption(NormativeSnowLoad, " на ноге, нормативный"),
                       Symbol(NormativeSnowLoad),
                       Q(EffectiveSnowLoad) * Q(SnowCoefficient) * spacing,
                       Quantity(NormativeSnowLoad, loads.NormativeSnow, kLoadDigits),
                       Unit(NormativeSnowLoad));
        plan_.Computed(
                Caption(DesignSnowLoad, " на ноге, расчетный (γf.с — введенный коэффициент)"),
                Symbol(DesignSnowLoad),
                Q(NormativeSnowLoad)
                        * Value(plan_.Typed("γf.с", p.SnowFactor, record_.Input.TextSnowFactor)),
                Quantity(DesignSnowLoad, loads.DesignSnow, kLoadDigits), Unit(DesignSnowLoad));
    }

    void Beam()
    {
        const TRafterParameters &p = record_.Results.Parameters;
        const TBeamResult &beam = record_.Results.Beam;
        using enum TQuantity;
        plan_.Section("Балка на трех опорах");

        plan_.Computed(Caption(LengthA), Symbol(LengthA),
                       Value(plan_.Typed("lА", p.SpanA, record_.Input.TextA)) / Q(SlopeCosine),
                       Quantity(LengthA, beam.LengthA, kLengthDigits), Unit(LengthA));
        plan_.Computed(Caption(LengthB), Symbol(LengthB),
                       Value(plan_.Typed("lВ", p.SpanB, record_.Input.TextB)) / Q(SlopeCosine),
                       Quantity(LengthB, beam.LengthB, kLengthDigits), Unit(LengthB));
        plan_.Computed(Caption(DesignPerpLoad), Symbol(DesignPerpLoad),
                       Q(DesignLoad) * Q(SlopeCosine) * Q(SlopeCosine),
                       Quantity(DesignPerpLoad, beam.DesignPerpLoad, kLoadDigits),
                       Unit(DesignPerpLoad));
        plan_.Computed(Caption(NormativePerpLoad), Symbol(NormativePerpLoad),
                       Q(NormativeLoad) * Q(SlopeCosine) * Q(SlopeCosine),
                       Quantity(NormativePerpLoad, beam.NormativePerpLoad, kLoadDigits),
                       Unit(NormativePerpLoad));

        const TTerm eight = Value(plan_.Constant(8));
        const auto moment = [&](TQuantity load) {
            return (Power(Q(LengthA), 3) + Power(Q(LengthB), 3)) * Q(load)
                    / (eight * (Q(LengthA) + Q(LengthB)));
        };
        plan_.Computed(Caption(DesignSupportMoment, " (уравнение трех моментов)"),
                       Symbol(DesignSupportMoment), moment(DesignPerpLoad),
                       Quantity(DesignSupportMoment, beam.DesignSupportMoment, kReportDigits),
                       Unit(DesignSupportMoment));
        plan_.Computed(Caption(NormativeSupportMoment), Symbol(NormativeSupportMoment),
                       moment(NormativePerpLoad),
                       Quantity(NormativeSupportMoment, beam.NormativeSupportMoment, kReportDigits),
                       Unit(NormativeSupportMoment));
    }

    // Which row of the table of bending resistances the section takes, in the table's words.
    static std::string ResistanceRow(std::int32_t b, std::int32_t h)
    {
        switch (ResistanceRowOf(b, h)) {
        case TResistanceRowKind::WideAndDeep:
            return "b > 130 мм, 130 мм ≤ h ≤ 500 мм";
        case TResistanceRowKind::Medium:
            return "110 мм ≤ b ≤ 130 мм, 110 мм ≤ h ≤ 500 мм";
        case TResistanceRowKind::Other:
            break;
        }
        return "прочие сечения";
    }

    void Strength()
    {
        const TSectionCheck &check = record_.Results.Check;
        const char separator = record_.DecimalSeparator;
        using enum TQuantity;
        plan_.Section("Прочность над средней опорой");

        // W in whole mm³ as the calculation forms it, the fraction dropped, then in cm³.
        const TTerm widthMm = Value(plan_.Constant(check.WidthMm, "b"));
        const TTerm heightMm = Value(plan_.Constant(check.HeightMm, "h"));
        const int modulusMm3 = plan_.StoredExtended(
                Symbol(SectionModulus),
                static_cast<Extended>(SectionModulusMm3(check.WidthMm, check.HeightMm)), 0);
        plan_.Computed(Caption(SectionModulus, " сечения (b, h в мм; дробная часть мм³ отброшена)"),
                       Symbol(SectionModulus),
                       WholePart(widthMm * Power(heightMm, 2) / Value(plan_.Constant(6))),
                       modulusMm3, "мм³");
        plan_.Conversion(Caption(SectionModulus, " в см³"), Symbol(SectionModulus), modulusMm3,
                         "мм³", Value(modulusMm3) * Value(plan_.Constant(kCubicMmToCm)),
                         Quantity(SectionModulus, check.SectionModulus, kReportDigits),
                         Unit(SectionModulus));

        // The section's sizes are whole millimetres: in centimetres they are exact with one
        // decimal.
        const auto centimetres = [&](std::int32_t mm, const char *symbol) {
            return Value(plan_.Values().Written(
                    WorkedNumber(Extended(mm) / 10, mm % 10 == 0 ? 0 : 1, separator), symbol));
        };
        const TTerm widthCm = centimetres(check.WidthMm, "b");
        const TTerm heightCm = centimetres(check.HeightMm, "h");
        plan_.Computed(Caption(Inertia, " сечения (b, h в см)"), Symbol(Inertia),
                       widthCm * Power(heightCm, 3) / Value(plan_.Constant(12)),
                       Quantity(Inertia, check.Inertia, kReportDigits), Unit(Inertia));

        plan_.Given(Caption(TableResistance),
                    Symbol(TableResistance) + " по таблице (сорт "
                            + ShownText(record_.Input.GradeText) + ", сечение "
                            + SectionText(check.WidthMm, check.HeightMm) + " " + Unit(Section)
                            + ", " + ResistanceRow(check.WidthMm, check.HeightMm) + ")",
                    Quantity(TableResistance, check.TableResistance, kReportDigits),
                    Unit(TableResistance));
        plan_.Computed(Caption(DesignResistance, " изгибу"), Symbol(DesignResistance),
                       Q(TableResistance) * Value(plan_.Constant(kModification, "kmod")),
                       Quantity(DesignResistance, check.DesignResistance, kReportDigits),
                       Unit(DesignResistance));

        const TTerm perMoment = Value(plan_.Constant(kStressPerMoment));
        plan_.Computed(Caption(Stress, " (1 кг·м = 10 Н·м)"), Symbol(Stress),
                       perMoment * Q(DesignSupportMoment) / Q(SectionModulus),
                       Quantity(Stress, check.Stress, kStressDigits), Unit(Stress));
        plan_.Verdict("Проверка прочности", ids_.Id(Stress), ids_.Id(DesignResistance),
                      check.StrengthOk,
                      check.StrengthOk ? "прочность обеспечена" : "прочность не обеспечена");
        const int capacity = ExtendedQuantity(BearingCapacity, check.BearingCapacity,
                                              kReportDigits);
        plan_.Computed(Caption(BearingCapacity, " над средней опорой"), Symbol(BearingCapacity),
                       Q(DesignResistance) * Q(SectionModulus) / perMoment, capacity,
                       Unit(BearingCapacity));
    }

    void Deflection()
    {
        const TBeamResult &beam = record_.Results.Beam;
        const TSectionCheck &check = record_.Results.Check;
        using enum TQuantity;
        const bool spanA = beam.GoverningSpan == TBeamSpan::A;
        const TSpanCurve &curve = spanA ? beam.CurveA : beam.CurveB;
        const TQuantity length = spanA ? LengthA : LengthB;
        plan_.Section("Прогиб");

        const TTerm q = Q(NormativePerpLoad);
        const TTerm l = Q(length);
        const TTerm m = Q(NormativeSupportMoment);
        const auto constant = [&](Extended value) { return Value(plan_.Constant(value)); };
        const int reaction = plan_.Own("P", curve.SimpleReaction, kCurveSignificant,
                                       kFewestSignificant);
        plan_.Computed("Пролет с наибольшим прогибом — "
                               + std::string(SpanWords(beam.GoverningSpan).InText)
                               + ": реакция как у простой балки",
                       "P", q * l / constant(2), reaction, "кг");
        const TTerm p = Value(reaction);
        const int slopeConstant = plan_.Own("C", curve.SlopeConstant, kCurveSignificant,
                                            kFewestSignificant);
        plan_.Computed("Постоянная угла поворота на крайней опоре (E·I·y' при x = 0)", "C",
                       (q * Power(l, 4) / constant(24) - p * Power(l, 3) / constant(6)
                        + m * Power(l, 3) / (constant(6) * l))
                               / l,
                       slopeConstant, "кг·м²");
        const TTerm c = Value(slopeConstant);
        const TTerm x = Unknown("x");
        const int point = plan_.Own("x0", curve.ZeroSlopeX, kPointSignificant, kFewestSignificant);
        plan_.Equation("Точка нулевого наклона x0: корень уравнения внутри пролета", "x0",
                       -q / constant(6) * Power(x, 3)
                               + (p / constant(2) - m / (constant(2) * l)) * Power(x, 2) + c,
                       point, "м");
        const TTerm x0 = Value(point);
        const int deflectionEI = plan_.Own("E·I·y", curve.DeflectionEI, kCurveSignificant,
                                           kFewestSignificant);
        plan_.Computed("Прогиб в точке x0, умноженный на жесткость", "E·I·y",
                       p * Power(x0, 3) / constant(6) - q * Power(x0, 4) / constant(24)
                               - m * Power(x0, 3) / (constant(6) * l) + c * x0,
                       deflectionEI, "кг·м³");
        plan_.Computed(Caption(Deflection, " (E в МПа, I в см⁴)"), Symbol(Deflection),
                       constant(kMmPerEIUnit) * Magnitude(Value(deflectionEI))
                               / (Value(plan_.Constant(kElasticModulus, "E")) * Q(Inertia)),
                       Quantity(Deflection, check.DeflectionMm, kReportDigits), Unit(Deflection));

        const int lengthMm = plan_.Stored(Symbol(length), beam.GoverningSpanMm, kReportDigits);
        ids_.Quantities[GoverningLengthMm] = lengthMm;
        plan_.Conversion(Caption(length, " в мм"), Symbol(length), ids_.Id(length), Unit(length),
                         l * constant(kMillimetresPerMetre), lengthMm, Unit(GoverningLengthMm));
        const int allowable = ExtendedQuantity(AllowableDeflection, check.AllowableDeflectionMm,
                                               kReportDigits);
        plan_.Computed(Caption(AllowableDeflection, " (" + Symbol(length) + " в мм)"),
                       Symbol(AllowableDeflection),
                       Value(lengthMm) / constant(kDeflectionLimitDivisor), allowable,
                       Unit(AllowableDeflection));
        plan_.Verdict("Проверка прогиба", ids_.Id(Deflection), allowable, check.DeflectionOk,
                      check.DeflectionOk ? "прогиб допустим" : "прогиб недопустим");
    }

    const TRunRecord &record_;
    TWorkingPlan plan_;
    TWorkedIds ids_;
};

} // namespace

TCalculationWorking WorkCalculation(const TRunRecord &record)
{
    return TWorkingBuilder(record).Build();
}

std::vector<TWorkingSection> ComposeCalculationWorking(const TRunRecord &record)
{
    return WorkCalculation(record).Sections;
}

std::string WorkingLine(const TWorkingStep &step)
{
    switch (step.Form) {
    case TWorkingForm::Equation:
        return step.Formula + ": " + step.Substituted + " → " + step.Unknown + " = " + step.Result;
    case TWorkingForm::Verdict:
        return step.Formula + ": " + step.Substituted + " → " + step.Result;
    case TWorkingForm::Chain:
        break;
    }
    std::string line = step.Formula;
    if (!step.Substituted.empty())
        line += " = " + step.Substituted;
    line += (step.Approximate ? " ≈ " : " = ") + step.Result;
    return step.Condition.empty() ? line : line + " " + step.Condition;
}
