#include "run/QuantityWording.h"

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
};

consteval bool QuantitiesFollowTheirOrder()
{
    for (std::size_t i = 0; i < std::size(kQuantities); ++i)
        if (static_cast<std::size_t>(kQuantities[i].Quantity) != i)
            return false;
    return std::size(kQuantities) == static_cast<std::size_t>(TQuantity::GoverningLengthMm) + 1;
}
static_assert(QuantitiesFollowTheirOrder(), "one row per quantity, in their order");

} // namespace

const TQuantityWords &QuantityWords(TQuantity quantity)
{
    return kQuantities[static_cast<std::size_t>(quantity)];
}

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

std::string CaptionWithSymbol(TQuantity quantity)
{
    const TQuantityWords &words = QuantityWords(quantity);
    return std::string(words.Caption) + " " + words.Symbol;
}
