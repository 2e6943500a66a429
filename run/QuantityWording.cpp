#include "run/QuantityWording.h"

#include <iterator>

namespace {

// In the order of TQuantity. "q" and the letters of the symbols W, I, f, M, L are Latin, "р" and
// "н" of design and normative, "А" and "В" of the spans Cyrillic.
constexpr TQuantityWords kQuantities[] = {
    { TQuantity::SlopeCosine, "Косинус угла наклона", "cos α", "", "" },
    { TQuantity::SnowCoefficient, "Коэффициент μ по уклону", "μ", "", "" },
    { TQuantity::EffectiveSnowLoad, "Снеговая нагрузка с множителем неравномерности", "S'", "кг/м2",
      "кг/м²" },
    { TQuantity::NormativeRafterLoad, "Собственный вес ноги", "gн", "кг/м", "кг/м" },
    { TQuantity::DesignRafterLoad, "Собственный вес ноги", "gр", "кг/м", "кг/м" },
    { TQuantity::NormativeBattenLoad, "Обрешетка", "gобр.н", "кг/м", "кг/м" },
    { TQuantity::DesignBattenLoad, "Обрешетка", "gобр.р", "кг/м", "кг/м" },
    { TQuantity::NormativeRoofingLoad, "Покрытие", "gкр.н", "кг/м", "кг/м" },
    { TQuantity::DesignRoofingLoad, "Покрытие", "gкр.р", "кг/м", "кг/м" },
    { TQuantity::NormativeSnowLoad, "Снег", "Sн", "кг/м", "кг/м" },
    { TQuantity::DesignSnowLoad, "Снег", "Sр", "кг/м", "кг/м" },
    { TQuantity::NormativeLoad, "Нормативная нагрузка", "qн", "кг/м", "кг/м" },
    { TQuantity::DesignLoad, "Расчетная нагрузка", "qр", "кг/м", "кг/м" },
    { TQuantity::LengthA, "Длина пролета А по скату", "LА", "м", "м" },
    { TQuantity::LengthB, "Длина пролета В по скату", "LВ", "м", "м" },
    { TQuantity::DesignPerpLoad, "Расчетная нагрузка поперек ноги", "q⊥р", "кг/м", "кг/м" },
    { TQuantity::NormativePerpLoad, "Нормативная нагрузка поперек ноги", "q⊥н", "кг/м", "кг/м" },
    { TQuantity::DesignSupportMoment, "Момент над средней опорой, расчетный", "Mр", "кг·м",
      "кг·м" },
    { TQuantity::NormativeSupportMoment, "Момент над средней опорой, нормативный", "Mн", "кг·м",
      "кг·м" },
    { TQuantity::Reaction, "Опорные реакции поперек оси ноги", "", "кг", "кг" },
    { TQuantity::VerticalLoad, "Вертикальные нагрузки на опоры", "", "кг", "кг" },
    { TQuantity::Shear, "Поперечная сила от расчетной нагрузки у опор", "", "кг", "кг" },
    { TQuantity::Section, "Сечение ноги", "b × h", "мм", "мм" },
    { TQuantity::SectionModulus, "Момент сопротивления", "W", "см3", "см³" },
    { TQuantity::Inertia, "Момент инерции", "I", "см4", "см⁴" },
    { TQuantity::TableResistance, "Табличное сопротивление изгибу", "fm", "МПа", "МПа" },
    { TQuantity::DesignResistance, "Расчетное сопротивление", "fmd", "МПа", "МПа" },
    { TQuantity::Stress, "Напряжение над средней опорой", "σ", "МПа", "МПа" },
    { TQuantity::BearingCapacity, "Несущая способность", "Mпред", "кг·м", "кг·м" },
    { TQuantity::Deflection, "Прогиб", "f", "мм", "мм" },
    { TQuantity::AllowableDeflection, "Допустимый прогиб", "fпред", "мм", "мм" },
};

consteval bool QuantitiesFollowTheirOrder()
{
    for (std::size_t i = 0; i < std::size(kQuantities); ++i)
        if (static_cast<std::size_t>(kQuantities[i].Quantity) != i)
            return false;
    return std::size(kQuantities) == static_cast<std::size_t>(TQuantity::AllowableDeflection) + 1;
}
static_assert(QuantitiesFollowTheirOrder(), "one row per quantity, in their order");

} // namespace

const TQuantityWords &QuantityWords(TQuantity quantity)
{
    return kQuantities[static_cast<std::size_t>(quantity)];
}

std::string CaptionWithSymbol(TQuantity quantity)
{
    const TQuantityWords &words = QuantityWords(quantity);
    return std::string(words.Caption) + " " + words.Symbol;
}
