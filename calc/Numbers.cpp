#include "calc/Numbers.h"

#include <cmath>
#include <stdexcept>

// Every check here is an explicit test on the operands or the result: the run must not depend on
// hardware traps or on floating point status flags left over from earlier work.

std::string WithFinalPoint(const std::string &message)
{
    // In UTF-8 every byte of a character beyond ASCII is above '.', as the character itself is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

void RaiseArithmetic(TErrorKind kind)
{
    // No default: a new kind makes the compiler ask for its message here.
    switch (kind) {
    case TErrorKind::InvalidOp:
        throw ECalcError(kind, kInvalidOpMessage);
    case TErrorKind::ZeroDivide:
        throw ECalcError(kind, kZeroDivideMessage);
    case TErrorKind::Overflow:
        throw ECalcError(kind, kOverflowMessage);
    case TErrorKind::ConvertError:
        // A conversion error quotes its text and is raised where the text is read; asking for
        // one here is a fault of the caller, not of the user's input.
        break;
    }
    throw std::logic_error("RaiseArithmetic: not an arithmetic error kind");
}

float StoreSingle(Extended value)
{
    if (std::isnan(value))
        RaiseArithmetic(TErrorKind::InvalidOp);
    // One rounding, straight from extended to single.
    const float stored = static_cast<float>(value);
    if (std::isinf(stored))
        RaiseArithmetic(TErrorKind::Overflow);
    return stored;
}

Extended Divide(Extended a, Extended b)
{
    if (b == 0)
        RaiseArithmetic(a == 0 || std::isnan(a) ? TErrorKind::InvalidOp : TErrorKind::ZeroDivide);
    const Extended quotient = a / b;
    if (std::isinf(quotient) && std::isfinite(a))
        RaiseArithmetic(TErrorKind::Overflow);
    return quotient;
}

Extended Sqrt(Extended x)
{
    if (x < 0 || std::isnan(x))
        RaiseArithmetic(TErrorKind::InvalidOp);
    return std::sqrt(x);
}

Extended Ln(Extended x)
{
    if (x < 0 || std::isnan(x))
        RaiseArithmetic(TErrorKind::InvalidOp);
    if (x == 0)
        RaiseArithmetic(TErrorKind::ZeroDivide);
    return std::log(x);
}

Extended ArcCos(Extended x)
{
    if (!(x >= -1 && x <= 1))
        RaiseArithmetic(TErrorKind::InvalidOp);
    return std::acos(x);
}

Extended Power(Extended base, Extended exponent)
{
    if (base < 0 || std::isnan(base) || std::isnan(exponent))
        RaiseArithmetic(TErrorKind::InvalidOp);
    if (base == 0 && exponent < 0)
        RaiseArithmetic(TErrorKind::ZeroDivide);
    const Extended result = std::pow(base, exponent);
    if (std::isinf(result) && std::isfinite(base) && std::isfinite(exponent))
        RaiseArithmetic(TErrorKind::Overflow);
    return result;
}
