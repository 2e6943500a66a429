#pragma once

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
