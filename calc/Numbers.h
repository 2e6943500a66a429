#pragma once

#include "calc/InputField.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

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

// The steps of a calculation, in the order a run takes them: where an error was met. Each step
// is one stored quantity (or one reading of a text); a step that cannot fail with the numbers a
// run can hold is listed all the same, so that every place a formula stores a value has one.
enum class TCalcStep {
    Unknown,                // met outside any step: the error was made by hand or elsewhere
    ReadNumber,             // a text read as a decimal number and stored as a single (ParseInput)
    SnowCoefficient,        // the snow coefficient by slope
    EffectiveSnowLoad,      // the snow load after the uneven-snow factor
    CosSlope,               // the cosine of the slope
    NormativeRafter,        // the loads per component, normative and design, and their totals
    NormativeBattens,       //
    NormativeRoofing,       //
    NormativeSnow,          //
    NormativeLoad,          //
    DesignRafter,           //
    DesignBattens,          //
    DesignRoofing,          //
    DesignSnow,             //
    DesignLoad,             //
    InclinedLengthA,        // span A's length along the rafter
    InclinedLengthB,        // span B's length along the rafter
    NormativePerpLoad,      // the normative load across the rafter
    DesignPerpLoad,         // the design load across the rafter
    DesignSupportMoment,    // the support moment from the design load
    ReadWholeMillimetres,   // the rafter's width or height read as whole millimetres
    SectionInertia,         // I of the section
    SectionModulus,         // W of the section
    NormativeSupportMoment, // the support moment from the normative load
    SpanReaction,           // a span's curve (the span is in TErrorCause::Span): its reaction,
    SpanSlopeConstant,      // its slope constant,
    SpanZeroSlope,          // the cubic of its zero slope,
    SpanDeflection,         // and its deflection
    GoverningSpanLength,    // the governing span in mm, from which the limit is taken
    DeflectionMm,           // the deflection in mm
    Stress,                 // the stress over the middle support
    DesignResistance,       // fmd, the table's resistance times kmod
    Reserve,                // the strength reserve
    SectionArea,            // a candidate section's area (the section selection)
    Diagrams,               // the diagrams of a completed run
};

// The span a curve's step belongs to.
enum class TBeamSpan {
    None,
    A,
    B,
};

// What made a run fail, beside the error's kind and message: the step it failed in and the inputs
// whose values make that step fail, judged from the numbers the step took, never from a message.
struct TErrorCause {
    TCalcStep Step = TCalcStep::Unknown;
    TBeamSpan Span = TBeamSpan::None; // for the span steps
    // The inputs judged to make the step fail, in the order of TInputField without repeats;
    // empty when no input alone is the cause (the step then is the whole answer).
    std::vector<TInputField> Fields;
    // The steps ReadNumber and ReadWholeMillimetres: the text read, exactly as typed, and the
    // decimal separator it was read with (ReadNumber only; 0 otherwise).
    std::string Text;
    char DecimalSeparator = 0;
};

class ECalcError : public std::exception
{
public:
    ECalcError(TErrorKind kind, std::string message, TErrorCause cause = {})
        : kind_(kind), message_(std::move(message)), cause_(std::move(cause))
    { }

    TErrorKind Kind() const noexcept { return kind_; }
    const std::string &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }
    const TErrorCause &Cause() const noexcept { return cause_; }

    // Records the step the error passes through, unless a step nearer to where it was made has
    // already: the innermost step knows the failing formula.
    void MarkStep(TCalcStep step) noexcept
    {
        if (cause_.Step == TCalcStep::Unknown)
            cause_.Step = step;
    }

    // Records the span of a span step, unless one is recorded.
    void MarkSpan(TBeamSpan span) noexcept
    {
        if (cause_.Span == TBeamSpan::None)
            cause_.Span = span;
    }

    // Sets the judged inputs, unless an inner judgement has already named some.
    void MarkFields(std::vector<TInputField> fields)
    {
        if (cause_.Fields.empty())
            cause_.Fields = std::move(fields);
    }

    // The text a reading failed on and the separator it was read with.
    void MarkText(std::string text, char decimalSeparator)
    {
        cause_.Text = std::move(text);
        cause_.DecimalSeparator = decimalSeparator;
    }

private:
    TErrorKind kind_;
    std::string message_;
    TErrorCause cause_;
};

// Runs formula and returns its value; an ECalcError leaving it is marked with step (see
// MarkStep). Evaluation is untouched: the formula's operands, order and rounding stay its own.
template <typename Formula>
decltype(auto) AtStep(TCalcStep step, Formula &&formula)
{
    try {
        return std::forward<Formula>(formula)();
    } catch (ECalcError &error) {
        error.MarkStep(step);
        throw;
    }
}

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
