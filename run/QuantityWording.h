#pragma once

#include "calc/Numbers.h"
#include "calc/SectionCheck.h"

#include <span>
#include <string>

// Where a view finds a quantity's words: the caption it is named by, its symbol in the formulas
// and its unit, one row for each quantity that more than one view shows (the document's tables,
// the working, the diagrams' texts, the section window). A view adds its own note to a caption
// ("Момент сопротивления" + " сечения (b, h в см)") but never spells the caption anew. The
// window writes units in plain letters ("см3", "кг/м2"), the document with superscripts ("см³",
// "кг/м²") by TypesetUnit.

enum class TQuantity {
    SlopeCosine,
    SnowCoefficient,
    EffectiveSnowLoad,
    NormativeRafterLoad,
    DesignRafterLoad,
    NormativeBattenLoad,
    DesignBattenLoad,
    NormativeRoofingLoad,
    DesignRoofingLoad,
    NormativeSnowLoad,
    DesignSnowLoad,
    NormativeLoad,
    DesignLoad,
    LengthA,
    LengthB,
    DesignPerpLoad,
    NormativePerpLoad,
    DesignSupportMoment,
    NormativeSupportMoment,
    Reaction,
    VerticalLoad,
    Shear,
    Section,
    SectionModulus,
    Inertia,
    TableResistance,
    DesignResistance,
    Stress,
    BearingCapacity,
    Deflection,
    AllowableDeflection,
    GoverningLengthMm,
    Reserve,
};

struct TQuantityWords {
    TQuantity Quantity;
    const char *Caption; // "Момент сопротивления"
    const char *Symbol;  // "W"; empty where the formulas give it none
    const char *Unit;    // "см3"; empty for a pure number; the document writes it by
                         // TypesetUnit
};

// A plain unit as the document writes it, with superscripts and the raised dot: "см3" is "см³",
// "кг/м2" is "кг/м²", "кг*м" is "кг·м"; a unit without those is returned as it is.
std::string TypesetUnit(const std::string &unit);

// The row of quantity.
const TQuantityWords &QuantityWords(TQuantity quantity);

// The caption with the symbol after a blank: "Момент сопротивления W".
std::string CaptionWithSymbol(TQuantity quantity);

// One row of the document's table «Проверка сечения» that a check brings: its caption, and its
// value in the quantity's unit with the table's decimals (or the working's, when the working
// shows the quantity), or, for a row with Missing set and its check failing, that text alone.
struct TSectionTableRow {
    TQuantity Quantity;
    std::string (*Caption)(); // "Расчетное сопротивление fmd = fm · kmod"
    Extended (*Value)(const TSectionCheck &); // in the unit of Quantity
    int Digits;                               // the table's decimals
    std::string (*Missing)(); // "нет: σ не меньше fmd"; null: always a number
};

// A check of the section in the views' words. The words of a set of checks are the checks'
// words in the order of kSectionChecks, joined by JoinedCheckWords.
struct TSectionCheckWords {
    TSectionCheckKind Kind;
    const char *Name;     // "прочность": what ends a safe range and what a section fails
    const char *Key;      // "strength": morvalet-check's JSON key for a range it alone ends
    const char *PassesBy; // "по прочности": "сечение проходит по прочности и по прогибу"
    const char *Fails; // "прочность не обеспечена": a section failing it, in a sentence
    std::span<const TSectionTableRow> TableRows; // in the table after the section's own rows
};

// The words of kind.
const TSectionCheckWords &SectionCheckWords(TSectionCheckKind kind);

// The words of each check in checks, in the order of kSectionChecks, joined by separator and,
// before the last, by lastSeparator: "прочность и прогиб" for Name, " и ".
std::string JoinedCheckWords(TFailedChecks checks, const char *TSectionCheckWords::*words,
                             const char *separator, const char *lastSeparator);
