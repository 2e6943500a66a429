#pragma once

#include "calc/Numbers.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// One worked formula written once: the same expression writes the formula in symbols, writes it
// with the numbers put in, and evaluates those numbers as shown, so that the three never drift
// apart. The numbers live in a table of values (TWorkedValues) that decides how each is shown;
// the document shows a value by the same text wherever it stands.

// A number of the working: a value the run stored, shown with as many decimals as the working
// needs, or a number written as it is (a value the user typed, a constant of the calculation).
struct TWorkedValue {
    std::string Symbol; // "q⊥н"; for a constant its own text
    Extended Value = 0;
    int Decimals = 0;       // as now shown
    int MostDecimals = 0;   // never more: the stored single's shortest text
    int FewestDecimals = 0; // never fewer
    int Shortest = 0;       // the decimals of the single's shortest text, which a verdict may use
    bool Fixed = false;     // written as Text always
    std::string Text = {};
};

class TWorkedValues
{
public:
    explicit TWorkedValues(char decimalSeparator) : separator_(decimalSeparator) { }

    // A stored value first shown with `decimals`, at most with `mostDecimals`.
    int Stored(std::string symbol, Extended value, int decimals, int mostDecimals);
    // A number written as text always (with the run's separator); its symbol is the text itself
    // unless one is given.
    int Written(const std::string &text, std::string symbol = {});

    TWorkedValue &operator[](int id) { return values_.at(static_cast<std::size_t>(id)); }
    const TWorkedValue &operator[](int id) const
    {
        return values_.at(static_cast<std::size_t>(id));
    }

    // The value as the document shows it, and what that text stands for.
    std::string Text(int id) const;
    Extended Shown(int id) const;
    char Separator() const { return separator_; }
    std::size_t Size() const { return values_.size(); }

private:
    std::vector<TWorkedValue> values_;
    char separator_;
    mutable std::map<std::pair<int, int>, Extended> shown_; // by id and decimals
};

struct TTermNode;

// An expression over the values of a TWorkedValues table.
class TTerm
{
public:
    explicit TTerm(std::shared_ptr<const TTermNode> node) : node_(std::move(node)) { }
    const TTermNode &Node() const { return *node_; }

private:
    std::shared_ptr<const TTermNode> node_;
};

TTerm Value(int id);
TTerm Unknown(std::string name); // the unknown of an equation, "x"
TTerm operator+(const TTerm &a, const TTerm &b);
TTerm operator-(const TTerm &a, const TTerm &b);
TTerm operator*(const TTerm &a, const TTerm &b);
TTerm operator/(const TTerm &a, const TTerm &b);
TTerm operator-(const TTerm &a);
TTerm Power(const TTerm &base, int exponent); // exponent 2, 3, 4 or 6, written as a superscript
TTerm Magnitude(const TTerm &a);              // "|a|"
TTerm Cosine(const TTerm &angle);             // "cos(a)", a in radians as written
TTerm WholePart(const TTerm &a);              // "⌊a⌋", the fraction dropped

// The expression in symbols ("qр · cos α · cos α") and with the shown numbers put in
// ("276,18 · 0,8660 · 0,8660"); a negative number stands in brackets, "(−143,64)".
std::string SymbolsOf(const TTerm &term, const TWorkedValues &values);
std::string NumbersOf(const TTerm &term, const TWorkedValues &values);

// The shown numbers evaluated, with a bound on how far Extended arithmetic may lie from the exact
// decimal value (for a cosine, from the cosine of the exact angle). unknown is the value of x.
struct TEvaluation {
    Extended Value = 0;
    Extended Error = 0;
    bool Whole = false; // Value is a whole number worked without rounding (then Error is 0)
};
TEvaluation Evaluate(const TTerm &term, const TWorkedValues &values, Extended unknown = 0);

// The ids of the stored (not fixed) values the expression uses, each once.
std::vector<int> StoredValuesOf(const TTerm &term, const TWorkedValues &values);
