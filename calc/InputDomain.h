#pragma once

#include "calc/Input.h"
#include "calc/InputField.h"

#include <optional>
#include <span>

// The values no roof can have, though the calculation goes through with them: a negative size or
// load, rafters 0 mm apart, a slope of 90° or more, a snow load factor below 1, a design load
// below the normative one. A run that completes with such a value is refused instead of reported,
// since its report would certify nonsense. Runs that end in a message or an error keep it: the
// rules are asked only of a completed run's numbers.

// The kinds of rule, in the order they are tried for each field.
enum class TDomainRule {
    NotNegative, // not below 0
    NotZero,     // not 0
    Range,       // inside the field's range
    Relation,    // not below another field's value
};

// One rule of one field: what it admits and how the refusal says what is allowed.
struct TDomainRow {
    TInputField Field;
    TDomainRule Rule;
    // Whether value, the field's stored number, is admitted; parameters for a relation.
    bool (*Admits)(float value, const TRafterParameters &parameters);
    // What is allowed, as the refusal ends: "от 0 до 90° (не включая 90°)". For a relation
    // "%1" stands for the other field's text.
    const char *Allowed;
    TInputField Other; // a relation's other field; the field itself otherwise
};

// Every rule, by field in the order of TInputField and, for each field, in the order of
// TDomainRule.
std::span<const TDomainRow> DomainRules();

// The first rule the stored numbers break, in the order of DomainRules, asking only the fields
// the mode reads and none in skipped; empty when every value is admitted. Values are compared as
// the stored floats by IEEE rules: -0 is zero, not negative.
std::optional<TDomainRow> FindDomainViolation(const TRafterParameters &parameters,
                                              std::span<const TInputField> skipped = {});
