#pragma once

#include <exception>
#include <string>
#include <utility>

// The number rules every formula of the calculation follows: values are kept as 32-bit floats,
// each formula is evaluated in the 80-bit extended type and rounded once when it is stored, and
// an arithmetic fault ends the run with one of three fixed messages.

using Extended = long double;

static_assert(sizeof(float) == 4, "stored values are 32-bit IEEE singles");

// The kinds of error a run can end with. The messages are the program's own and never translated.
enum class TErrorKind {
    ConvertError, // a text that is not a number of the kind asked for
    InvalidOp,    // zero over zero, a root or logarithm outside its domain
    ZeroDivide,   // a non-zero number over zero
    Overflow,     // a value too large for the single field that receives it
};

class ECalcError : public std::exception
{
public:
    ECalcError(TErrorKind kind, std::string message) : kind_(kind), message_(std::move(message)) { }

    TErrorKind Kind() const noexcept { return kind_; }
    const std::string &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    TErrorKind kind_;
    std::string message_;
};

inline constexpr const char *kInvalidOpMessage = "Invalid floating point operation";
inline constexpr const char *kZeroDivideMessage = "Floating point division by zero";
inline constexpr const char *kOverflowMessage = "Floating point overflow";

// The text an error's message is shown with: a point is appended when the message is not empty
// and the code of its last character is greater than that of "." (a letter, a digit, "/", ":",
// "?"), but not to one that already ends in ".", ",", "-", "!", ")" or a blank. message is UTF-8.
std::string WithFinalPoint(const std::string &message);

// Throws the error of an arithmetic kind (InvalidOp, ZeroDivide or Overflow) with its fixed
// message. ConvertError is no arithmetic kind: it throws std::logic_error, a programming error.
[[noreturn]] void RaiseArithmetic(TErrorKind kind);

// Rounds an extended value to the single that stores it. Throws Overflow when the rounded value
// leaves the single range (or the value is already infinite) and InvalidOp for a NaN.
// Underflow to a denormal or zero is not an error.
float StoreSingle(Extended value);

// a / b. Throws ZeroDivide for a non-zero a over zero and InvalidOp for zero over zero.
Extended Divide(Extended a, Extended b);

// The square root; InvalidOp below zero.
Extended Sqrt(Extended x);

// The natural logarithm; ZeroDivide at zero, InvalidOp below zero.
Extended Ln(Extended x);

// The arc cosine; InvalidOp outside [-1, 1].
Extended ArcCos(Extended x);

// base raised to exponent; Overflow when the result leaves the extended range,
// InvalidOp for a negative base.
Extended Power(Extended base, Extended exponent);
