#pragma once

#include "calc/InputField.h"
#include "calc/Numbers.h"

#include <functional>
#include <string>
#include <vector>

// The Russian explanation shown under an error's message: what went wrong, in the user's terms,
// and what to change. It is made from the error's cause (the step that failed and the inputs that
// made it fail, see TErrorCause), never from its message, which stays as it is.

// The caption of an input field as the window shows it, for example "Пролет А, м". Blanks around
// it are dropped where it is quoted.
using TFieldCaptionLookup = std::function<std::string(TInputField)>;

// One or two Russian sentences, UTF-8, each ending in a point. A reading that failed names its
// field by caption, quotes the text (see QuotedUserText) and says what kind of number is wanted;
// an arithmetic failure says which value is zero or out of scale and which field to change, and,
// where no single input is the cause, at which step the calculation stopped.
std::string ExplainCalcError(TErrorKind kind, const TErrorCause &cause,
                             const TFieldCaptionLookup &captionOf);
std::string ExplainCalcError(const ECalcError &error, const TFieldCaptionLookup &captionOf);

// A field to blame for a failure, with its text as typed: one whose text alone, put back to the
// window's initial text, lets the same run complete (see BlameFields in run/ErrorBlame.h).
struct TBlamedField {
    TInputField Field;
    std::string Text;
};

// As above, for an arithmetic failure whose cause names no field and where one or two fields are
// blamed: the explanation names those fields by caption with their typed texts instead of the
// step, which can lie far from the input to fix. With no field or more than two blamed, or a cause
// that names fields or a reading, it is the explanation without blame.
std::string ExplainCalcError(TErrorKind kind, const TErrorCause &cause,
                             const TFieldCaptionLookup &captionOf,
                             const std::vector<TBlamedField> &blamed);

// A user's text as a message quotes it, without the quotation marks: shown as in a line
// (ShownText), as it reaches a box and a terminal alike; a text of more than 40 characters keeps
// its first 30 and last 9 with "…" between. It is not isolated: a terminal would show the isolates
// raw, and the words after a quote are Russian, which a right-to-left quote cannot reorder.
std::string QuotedUserText(const std::string &text);
