/*
 * Holds the fixed wording of quantities and section checks in constant tables, and hands out rows
 * of them by reference. A lookup is a plain index by enumerator with no search and no bounds
 * check, so it relies on the static_asserts that tie row order and row count to the enumerations.
 * The check rows store functions instead of finished text: a caption or value is produced when a
 * caller invokes it with a section check. Those functions draw on the quantity table too, so a
 * symbol changed there changes in the composed captions as well. The remaining helpers join check
 * words into a phrase and turn plain units into typeset ones.
 */
#include "run/QuantityWording.h"

#include "calc/Report.h"
#include "run/DocumentDigits.h"

#include <iterator>

namespace {

// In the order of TQuantity. "q" and the letters of the symbols W, I, f, M, L are Latin, "р" and
// "н" of design and normative, "А" and "В" of the spans Cyrillic.
constexpr TQuantityWords kQuantities[] = {
    { TQuantity::SlopeCosine, "Косинус угла наклона", "cos α", "" },
    { TQuantity::SnowCoefficient, "Коэффициент μ по уклону", "μ", "" },
    { TQuantity::EffectiveSnowLoad, "Снеговая нагрузка с множителем неравномерности", "S'",
      "кг/м2" },
    { TQuantity::NormativeRafterLoad, "Собственный вес ноги", "gн", "кг/м" },
    { TQuantity::DesignRafterLoad, "Собственный вес ноги", "gр", "кг/м" },
    { TQuantity::NormativeBattenLoad, "Обрешетка", "gобр.н", "кг/м" },
    { TQuantity::DesignBattenLoad, "Обрешетка", "gобр.р", "кг/м" },
    { TQuantity::NormativeRoofingLoad, "Покрытие", "gкр.н", "кг/м" },
    { TQuantity::DesignRoofingLoad, "Покрытие", "gкр.р", "кг/м" },
    { TQuantity::NormativeSnowLoad, "Снег", "Sн", "кг/м" },
    { TQuantity::DesignSnowLoad, "Снег", "Sр", "кг/м" },
    { TQuantity::NormativeLoad, "Нормативная нагрузка", "qн", "кг/м" },
    { TQuantity::DesignLoad, "Расчетная нагрузка", "qр", "кг/м" },
    { TQuantity::LengthA, "Длина пролета А по скату", "LА", "м" },
    { TQuantity::LengthB, "Длина пролета В по скату", "LВ", "м" },
    { TQuantity::DesignPerpLoad, "Расчетная нагрузка поперек ноги", "q⊥р", "кг/м" },
    { TQuantity::NormativePerpLoad, "Нормативная нагрузка поперек ноги", "q⊥н", "кг/м" },
    { TQuantity::DesignSupportMoment, "Момент над средней опорой, расчетный", "Mр", "кг·м" },
    { TQuantity::NormativeSupportMoment, "Момент над средней опорой, нормативный", "Mн", "кг·м" },
    { TQuantity::Reaction, "Опорные реакции поперек оси ноги", "", "кг" },
    { TQuantity::VerticalLoad, "Вертикальные нагрузки на опоры", "", "кг" },
    { TQuantity::Shear, "Поперечная сила от расчетной нагрузки у опор", "", "кг" },
    { TQuantity::Section, "Сечение ноги", "b × h", "мм" },
    { TQuantity::SectionModulus, "Момент сопротивления", "W", "см3" },
    { TQuantity::Inertia, "Момент инерции", "I", "см4" },
    { TQuantity::TableResistance, "Табличное сопротивление изгибу", "fm", "МПа" },
    { TQuantity::DesignResistance, "Расчетное сопротивление", "fmd", "МПа" },
    { TQuantity::Stress, "Напряжение над средней опорой", "σ", "МПа" },
    { TQuantity::BearingCapacity, "Несущая способность", "Mпред", "кг·м" },
    { TQuantity::Deflection, "Прогиб", "f", "мм" },
    { TQuantity::AllowableDeflection, "Допустимый прогиб", "fпред", "мм" },
    { TQuantity::GoverningLengthMm, "Длина этого пролета по скату", "", "мм" },
    { TQuantity::Reserve, "Запас прочности", "", "%" },
};

// Runs at compile time only. A row inserted, dropped or swapped in kQuantities stops the build,
// where otherwise the lookups would return a neighbour's caption and unit.
consteval bool QuantitiesFollowTheirOrder()
{
    // Each row's own enumerator must equal its position: row 0 has to be SlopeCosine, row 1
    // SnowCoefficient, and so on.
    for (std::size_t i = 0; i < std::size(kQuantities); ++i)
        if (static_cast<std::size_t>(kQuantities[i].Quantity) != i)
            return false;
    // The count is derived from Reserve, so Reserve has to stay the last enumerator: one added
    // after it would need a row that this comparison does not ask for.
    return std::size(kQuantities) == static_cast<std::size_t>(TQuantity::Reserve) + 1;
}
static_assert(QuantitiesFollowTheirOrder(), "one row per quantity, in their order");

// Returns a std::string, not the table's pointer, so that the row captions below can join it to
// literals with +.
std::string Symbol(TQuantity quantity)
{
    return kQuantities[static_cast<std::size_t>(quantity)].Symbol;
}

std::string Caption(TQuantity quantity)
{
    return kQuantities[static_cast<std::size_t>(quantity)].Caption;
}

using enum TQuantity;

// The rows appear in the document in this order. A captureless lambda converts to the row's
// function pointer only when its return type matches exactly, which is why several values spell
// out -> Extended.
constexpr TSectionTableRow kStrengthRows[] = {
    { TableResistance, [] { return CaptionWithSymbol(TableResistance); },
      [](const TSectionCheck &check) -> Extended { return check.TableResistance; }, kReportDigits,
      nullptr },
    { DesignResistance,
      [] {
          // Gives "Расчетное сопротивление fmd = fm · kmod": both symbols come from the quantity
          // table, only kmod is spelled here.
          return CaptionWithSymbol(DesignResistance) + " = " + Symbol(TableResistance) + " · kmod";
      },
      [](const TSectionCheck &check) -> Extended { return check.DesignResistance; }, kReportDigits,
      nullptr },
    { Stress, [] { return CaptionWithSymbol(Stress); },
      [](const TSectionCheck &check) -> Extended { return check.Stress; }, kStressDigits, nullptr },
    // The reserve exists only where strength holds (see TSectionCheck::Reserve).
    { Reserve, [] { return Caption(Reserve); }, ReservePercent, kPercentDigits,
      [] { return "нет: " + Symbol(Stress) + " не меньше " + Symbol(DesignResistance); } },
    { BearingCapacity,
      [] {
          // Uses the bare caption and writes the product fmd · W after it in place of the
          // quantity's own symbol Mпред.
          return Caption(BearingCapacity) + " " + Symbol(DesignResistance) + " · "
                  + Symbol(SectionModulus);
      },
      [](const TSectionCheck &check) { return check.BearingCapacity; }, kReportDigits, nullptr },
};

// Both rows have a null Missing, so they show numbers even when the deflection check fails; the
// reader can then compare the two.
constexpr TSectionTableRow kDeflectionRows[] = {
    { Deflection, [] { return Caption(Deflection); },
      [](const TSectionCheck &check) -> Extended { return check.DeflectionMm; }, kReportDigits,
      nullptr },
    { AllowableDeflection,
      [] {
          // The divisor comes from the calculation's constant, so the caption follows the limit
          // that is applied.
          return Caption(AllowableDeflection) + ", пролет/"
                  + std::to_string(kDeflectionLimitDivisor);
      },
      [](const TSectionCheck &check) { return check.AllowableDeflectionMm; }, kReportDigits,
      nullptr },
};

// In the order of TSectionCheckKind.
constexpr TSectionCheckWords kChecks[] = {
    { TSectionCheckKind::Strength, "прочность", "strength", "по прочности",
      "прочность не обеспечена", kStrengthRows },
    { TSectionCheckKind::Deflection, "прогиб", "deflection", "по прогибу",
      "по прогибам сечение не проходит", kDeflectionRows },
};

// The same guard for kChecks, with the count taken from kSectionChecks: a check added there
// without its words here does not compile.
consteval bool ChecksFollowTheirOrder()
{
    for (std::size_t i = 0; i < std::size(kChecks); ++i)
        if (static_cast<std::size_t>(kChecks[i].Kind) != i)
            return false;
    return std::size(kChecks) == kSectionChecks.size();
}
static_assert(ChecksFollowTheirOrder(), "one row per check of the section, in their order");

} // namespace

// The reference points into a constant table and stays valid for the whole run of the program.
const TSectionCheckWords &SectionCheckWords(TSectionCheckKind kind)
{
    return kChecks[static_cast<std::size_t>(kind)];
}

// words selects which text to join, for example &TSectionCheckWords::Fails. An empty set gives an
// empty string.
std::string JoinedCheckWords(TFailedChecks checks, const char *TSectionCheckWords::*words,
                             const char *separator, const char *lastSeparator)
{
    std::string joined;
    // Counts the words still to come, which decides the separator. With both checks in the set it
    // starts at 2, drops to 1 after "прочность", so lastSeparator follows, and to 0 after
    // "прогиб", so nothing trails.
    int left = checks.Count();
    // Walking kSectionChecks, not the set, fixes the order of the words.
    for (const TSectionCheckKind kind : kSectionChecks) {
        if (!checks.Has(kind))
            continue;
        joined += SectionCheckWords(kind).*words;
        --left;
        // Reached only from three words up: with two, the first word already leaves just one.
        if (left > 1)
            joined += separator;
        else if (left == 1)
            joined += lastSeparator;
    }
    return joined;
}

const TQuantityWords &QuantityWords(TQuantity quantity)
{
    return kQuantities[static_cast<std::size_t>(quantity)];
}

// Works byte by byte, which UTF-8 allows: the bytes of Cyrillic letters are all above the ASCII
// range and cannot match a case, so "кг/м2" changes only in its last byte. Every 2, 3 or 4 is
// raised wherever it stands, so a unit must not hold these digits in another role.
std::string TypesetUnit(const std::string &unit)
{
    std::string typeset;
    for (const char c : unit) {
        switch (c) {
        case '2':
            typeset += "²";
            break;
        case '3':
            typeset += "³";
            break;
        case '4':
            typeset += "⁴";
            break;
        case '*':
            typeset += "·";
            break;
        default:
            typeset += c;
        }
    }
    return typeset;
}

// Meant for quantities that have a symbol: with an empty one, as for Reserve, the result would end
// in a blank.
std::string CaptionWithSymbol(TQuantity quantity)
{
    const TQuantityWords &words = QuantityWords(quantity);
    return std::string(words.Caption) + " " + words.Symbol;
}
