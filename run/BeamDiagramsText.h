#pragma once

#include "calc/BeamDiagrams.h"
#include "calc/Numbers.h"
#include "calc/Report.h"
#include "run/QuantityWording.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The values of the beam's diagrams as words and numbers: the labels the picture writes and the
// lines that say the same for a reader who cannot see the picture. Every number has the report's
// format, ShownNumber(value, digits, decimalSeparator), with one decimal for kg, kg·m and mm
// (as the report writes them) and two for lengths in m. All texts are UTF-8.

// How the diagrams write their numbers. The window writes them as the report does. The document
// writes them as its tables and working do: in plain digits, and with the decimals the working
// settled on for a quantity it shows too, so that a quantity reads alike on every page.
struct TDiagramNumbers {
    // The report's way with the run's separator: what the window draws.
    TDiagramNumbers(char separator) // NOLINT(google-explicit-constructor): a separator is enough
        : Separator(separator)
    { }
    TDiagramNumbers(char separator, std::map<TQuantity, int> workingDecimals)
        : Separator(separator), WorkingDecimals(std::move(workingDecimals))
    { }

    // value of quantity without its unit: with `digits` decimals in the report's format, or in the
    // document's plain digits with the working's decimals for a quantity the working shows.
    std::string Number(TQuantity quantity, Extended value, int digits) const;

    char Separator;
    std::optional<std::map<TQuantity, int>> WorkingDecimals; // the document's
};

// "289,0 кг": a force in kg.
std::string ForceText(Extended kilograms, const TDiagramNumbers &numbers);

// "241,7 кг·м": a moment in kg·m.
std::string MomentText(Extended kilogramMetres, const TDiagramNumbers &numbers);

// "14,4 мм": a deflection in mm.
std::string DeflectionText(Extended millimetres, const TDiagramNumbers &numbers);

// "3,46 м": a length along the rafter in m.
std::string LengthText(Extended metres, const TDiagramNumbers &numbers);

// "Пролет А: 3,46 м по скату": a span's caption with its length along the slope, as the pictures
// label it; span 0 is span A, 1 span B.
std::string SpanAlongSlopeText(int span, Extended metres, const TDiagramNumbers &numbers);

// "α = 30°", "α = 22,5°": the slope's angle as a picture marks it, with the fewest decimals that
// give back the stored angle (at most six, and within the shown precision of seven digits), so
// that a typed "30,000" or "030" reads "30".
std::string SlopeAngleText(float degrees, char decimalSeparator);

// "L/200 = 17,3 мм": a span's allowable deflection.
std::string LimitText(Extended millimetres, const TDiagramNumbers &numbers);

// What the vertical loads on the supports assume, said wherever they are shown.
inline constexpr const char *kVerticalLoadsAssumption
        = "Вертикальные нагрузки на опоры — опорные реакции, деленные на cos α: опоры приняты "
          "воспринимающими только вертикальные силы, без распора. По этим нагрузкам подбирают "
          "мауэрлат, прогон или стойку.";

// Why the diagrams of a completed run cannot be drawn, in the user's words, with the calculation's
// own message in brackets for whoever looks further: "Эпюры этого расчета построить нельзя: их
// значения выходят за пределы чисел, с которыми работает расчет (Floating point overflow)."
std::string CannotDrawDiagramsText(const ECalcError &error);

// Why the diagrams of a run with a span too short to draw are missing, naming that span: "Эпюры
// этого расчета построить нельзя: пролет А короче 1 мм по скату, на рисунке он сливается с опорой."
std::string ShortSpanDiagramsText(const EShortSpan &error);

// One line of the description.
struct TDiagramTextLine {
    std::string Text;
    // The report's colour of the check the line's value passes or fails; none for values no
    // check judges (lengths, reactions, span moments).
    std::optional<TColor> Colour;
};

// The diagrams in twelve lines: the spans' lengths along the slope with their horizontal
// projections; the reactions across the rafter's axis from the design load and from the
// normative load; the vertical loads on the supports from both loads, each with its total, and
// what they assume; the moment over the intermediate support; each span's largest moment; the
// shear from the design load beside every support; and for each span its deflection extreme with
// its limit. Directions are told in words ("вниз", "вверх", "удерживает ногу от отрыва",
// "обратного знака"), so every number is a magnitude.
std::vector<TDiagramTextLine> DescribeBeamDiagrams(const TBeamDiagrams &diagrams,
                                                   char decimalSeparator);
